#pragma once
#include <memory>
#include <string>

#include "game/flow/UnitType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"

class Button;
class Image;
class RawImage;
class RenderTexture;
class RectTransform;
class Text;
class UIShop;

// One character of the catalogue, shown as a shop tile. Its item id is the
// lower-cased name of its scene object ("Tile:item_9" names the button).
class ItemInfo : public Component {
public:
    static constexpr const char* PURCHASE = "Purchase";
    static constexpr const char* PURCHASED = "Purchased";

    std::string itemName;
    std::string itemDisplayName;
    int itemPrice = 0;
    // Store key under which a selection of this item is recorded.
    std::string key;
    bool buyable = true;
    UnitType unitType = UnitType::None;

    Ref<Image> itemBGImage, itemIconImage, purchaseImage, selectedImage;
    Ref<Text> purchaseText, itemPriceText, itemNameText;
    SpritePtr purchaseableBGSprite, alreadyPurchasedBGSprite, purchaseableSprite, alreadyPurchasedSprite,
        itemIconSprite;
    // The looks of the two states where the tile is drawn in colours.
    Color purchaseableBGColor{1, 1, 1, 1}, alreadyPurchasedBGColor{1, 1, 1, 1};
    Color purchaseableColor{1, 1, 1, 1}, alreadyPurchasedColor{1, 1, 1, 1};
    Ref<RectTransform> lockRect, purchasedRect;
    Ref<Button> button;
    // The tile's picture of its character, drawn once by the preview camera.
    Ref<RawImage> portraitImage;
    std::shared_ptr<RenderTexture> portrait;
    bool portraitDrawn = false;
    Ref<UIShop> shop;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The tile's tap: the shop selects and previews this item.
    void SelectCharacter();
    // The shop's Unlock: buys this item with coins and selects it.
    void BuyCharacter();
    void AlreadyPurchesed();
    void NotPurchased();
    void SelectedImageStatus(bool status);
    bool isSelectedShown() const;
    bool isOwnedShown() const { return m_ownedShown; }

    const std::string& GetItemName() const { return itemName; }
    const std::string& GetItemDisplayName() const { return itemDisplayName; }
    int GetItemPrice() const { return itemPrice; }
    // "Bomb Carrier" gives "bomb_carrier".
    std::string GetUnitNameForAnalytics() const;

    // The item id of a tile object name: "Tile:item_9" and "Item_9" give "item_9".
    static std::string ItemNameOf(const std::string& objectName);

private:
    void SetUpLooks();
    void SetStatus();

    bool m_ownedShown = false;
};

#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

class Button;
class ItemInfo;
class Text;
class VideoController;

// The shop screen: the character tiles, a live preview of the selected one
// with its name and price, Unlock (coins), Random Unlock (one rewarded
// video), the video counter, the coin packs and Home.
class UIShop : public Component {
public:
    static constexpr const char* KEY_UNLOCK_AD_COUNTER = "key_unlock_ad_counter";
    static constexpr int AD_LIMIT_TO_UNLOCK = 1;

    // In display order; deploy button i (i >= 8) shows tile i - 8.
    std::vector<Ref<ItemInfo>> storeItems;
    Ref<Button> unlockButton, randomUnlockButton, homeButton;
    Ref<Text> characterNameText, characterPriceText, adCounterText;
    // The coins held, and the remove-ads button (shown while it can be bought).
    Ref<Text> coinText;
    Ref<Button> removeAdsButton;
    Ref<ItemInfo> currentSelectedItemInfo;
    std::vector<Ref<ItemInfo>> notPurchasedItemList;
    // Preview kind: a recorded clip (true) or the live character (false).
    bool isToShowVideoAnim = false;
    bool m_IsButtonPressed = false;
    Ref<VideoController> videoController;

    void OnEnable() override;
    // Not the first unowned tile again: a locked deploy button that opened
    // the shop picked its own tile after OnEnable, and that choice stands.
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;

    // UIController.OpenShop, right after showing the screen: the buttons go live.
    void Open();
    // UIController.CloseShop: the previews stop and the screen goes.
    void Close();
    // Select and preview a tile; none selects the last one.
    void SelectCharacter(ItemInfo* item);
    // Opens the shop (if it is not open) on the tile of a locked deploy button's shop unit.
    void SelectItemAt(int position);

    static int GetAdCount();
    void IncreaseAdCount();
    void ShowAdCount();

    void UnlockAction();
    void RandomUnlockAction();
    void HomeAction();
    // The coin-pack buttons: 1000, 5000 or 10000 coins.
    void PurchaseCoin(int coins);
    void RestoreAction();
    void RemoveAdAction();

    ItemInfo* current() const { return currentSelectedItemInfo.get(); }

private:
    void SelectFirstUnowned();
    // The tiles' pictures not drawn yet (their characters load with the level).
    void DrawPortraits();
    void CheckButtons();
    void OnSelectItem(ItemInfo* info, bool notEnoughCurrency);
    // Unlocks a random unowned character; false when there is none.
    bool GiveReward();
    void RandomUnlockDone(bool giveReward);
    void SetUnlockInteractable();
    void Refresh();
    // The buttons go live again (a video or a warning ended).
    void Release() { m_IsButtonPressed = false; }
};

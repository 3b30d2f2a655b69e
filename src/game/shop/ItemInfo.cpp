/*
 * Drives one shop tile: it derives the item id from the scene object's name, fills in icon, name
 * and price, and paints the owned or unowned look. SetStatus asks StoreManager for ownership at
 * creation, at start and after each purchase event, whichever product that event names. Taps are
 * handed on, selection to the shop and buying to PurchaseManager.
 */
#include "game/shop/ItemInfo.h"

#include <algorithm>
#include <cctype>

#include "game/shop/PurchaseManager.h"
#include "game/shop/StoreManager.h"
#include "game/shop/UIShop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
void Show(const Ref<RectTransform>& r, bool on) {
    if (r) r->gameObject().SetActive(on);
}
std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, so each byte is taken as unsigned
    // char first.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

std::string ItemInfo::ItemNameOf(const std::string& objectName) {
    // The first colon splits: "A:B:Item_9" gives "b:item_9". A name without a colon is used whole.
    const auto colon = objectName.find(':');
    return Lower(colon == std::string::npos ? objectName : objectName.substr(colon + 1));
}

void ItemInfo::Awake() {
    // The id has to come first, since the price lookup and the ownership check both use it.
    itemName = ItemNameOf(gameObject().name);
    SelectedImageStatus(false);
    SetUpLooks();
    SetStatus();
}

void ItemInfo::OnEnable() {
    Listen(StoreManager::OnPurchaseComplete, [this](const std::string&, bool) { SetStatus(); });
}

void ItemInfo::OnDisable() {}

void ItemInfo::Start() {
    // In Awake the store may not be live yet, and FindNonConsumable then gives null; this second
    // pass fills in the price.
    SetUpLooks();
    SetStatus();
}

void ItemInfo::SetUpLooks() {
    if (itemIconImage && itemIconSprite) itemIconImage->SetSprite(itemIconSprite);
    if (itemNameText) itemNameText->SetText(itemDisplayName);
    // An id that is not in the catalogue leaves itemPrice and its text as they were.
    if (const NonConsumableProduct* p = StoreManager::FindNonConsumable(itemName)) {
        itemPrice = p->price;
        if (itemPriceText) itemPriceText->SetText(std::to_string(itemPrice));
    }
    // Both badges are hidden here and SetStatus shows one of them again, so it has to run after
    // this method.
    Show(lockRect, false);
    Show(purchasedRect, false);
}

void ItemInfo::SetStatus() {
    if (StoreManager::IsPurchased(itemName))
        AlreadyPurchesed();
    else
        NotPurchased();
}

void ItemInfo::AlreadyPurchesed() {
    m_ownedShown = true;
    if (itemBGImage) {
        if (alreadyPurchasedBGSprite) itemBGImage->SetSprite(alreadyPurchasedBGSprite);
        itemBGImage->SetColor(alreadyPurchasedBGColor);
    }
    if (purchaseImage) {
        if (alreadyPurchasedSprite) purchaseImage->SetSprite(alreadyPurchasedSprite);
        purchaseImage->SetColor(alreadyPurchasedColor);
    }
    if (purchaseText) purchaseText->SetText(PURCHASED);
    Show(lockRect, false);
    Show(purchasedRect, true);
}

void ItemInfo::NotPurchased() {
    m_ownedShown = false;
    if (itemBGImage) {
        if (purchaseableBGSprite) itemBGImage->SetSprite(purchaseableBGSprite);
        itemBGImage->SetColor(purchaseableBGColor);
    }
    if (purchaseImage) {
        if (purchaseableSprite) purchaseImage->SetSprite(purchaseableSprite);
        purchaseImage->SetColor(purchaseableColor);
    }
    if (purchaseText) purchaseText->SetText(PURCHASE);
    Show(lockRect, true);
    Show(purchasedRect, false);
}

void ItemInfo::SelectedImageStatus(bool status) {
    if (selectedImage) selectedImage->gameObject().SetActive(status);
}

bool ItemInfo::isSelectedShown() const { return selectedImage && selectedImage->gameObject().activeSelf(); }

void ItemInfo::SelectCharacter() {
    if (UIShop* s = shop.get()) s->SelectCharacter(this);
}

void ItemInfo::BuyCharacter() {
    if (StoreManager::IsPurchased(itemName)) {
        Log::Info("_________ Already Purchesed! _________");
        return;
    }
    // Select takes the opposite sense, ignoreBuying: a tile with buyable false passes true, and
    // Select returns before any coins are spent.
    if (PurchaseManager* pm = PurchaseManager::Instance()) pm->Select(this, !buyable);
}

std::string ItemInfo::GetUnitNameForAnalytics() const {
    std::string s = itemDisplayName;
    std::replace(s.begin(), s.end(), ' ', '_');
    return Lower(s);
}

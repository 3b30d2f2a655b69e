/*
 * Runs selection and coin purchases on top of StoreManager and announces the results through
 * static events. Select tests ownership, then the balance, then buys; both an owned item and a
 * fresh purchase end in SetSelectedItem, which records the choice and raises OnSelectItem. Apart
 * from that, purchase events from StoreManager refresh the ad state, the balance display and the
 * flag for affordable items. That subscription is made when the store reports its set-up, or in
 * OnEnable if the set-up is already done.
 */
#include "game/shop/PurchaseManager.h"

#include "game/flow/Controller.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/shop/ItemInfo.h"
#include "game/shop/StoreManager.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIController.h"
#include "platform/core/Log.h"
#include "platform/store/PersistentStore.h"

namespace {
// The common bar of the scene's screens, when there are screens.
UICommon* Common() {
    Controller* c = Controller::self();
    UIController* ui = c ? c->uiController() : nullptr;
    return ui ? ui->commonUI.get() : nullptr;
}
}  // namespace

// Each starts with one empty handler, so raising needs no test.
Event<ItemInfo*, bool> PurchaseManager::OnSelectItem = [] {
    Event<ItemInfo*, bool> e;
    e.Add([](ItemInfo*, bool) {});
    return e;
}();
Event<> PurchaseManager::OnCurrencyBalanceChanged = [] {
    Event<> e;
    e.Add([] {});
    return e;
}();
Event<> PurchaseManager::OnNotEnoughCurrencyBalance = [] {
    Event<> e;
    e.Add([] {});
    return e;
}();
Event<bool> PurchaseManager::OnAvailableStoreUnit = [] {
    Event<bool> e;
    e.Add([](bool) {});
    return e;
}();

void PurchaseManager::Awake() {
    if (!s_instance) s_instance = Ref<PurchaseManager>(this);
}

void PurchaseManager::OnEnable() {
    Listen(StoreManager::OnStoreInitialized, [this] { StoreInitialized(); });
    // After a reload the store is set up already and reports it no more.
    if (StoreManager::IsInitialized()) ListenToPurchases();
}

// Empties the handle so that ListenToPurchases, which subscribes only when it is empty, can attach
// again at the next enable.
void PurchaseManager::OnDisable() { m_purchaseComplete.Reset(); }

void PurchaseManager::ListenToPurchases() {
    // OnEnable and StoreInitialized can both lead here; without the test a second subscription
    // would handle each purchase twice.
    if (!m_purchaseComplete)
        m_purchaseComplete =
            StoreManager::OnPurchaseComplete.Subscribe([this](const std::string&, bool) { PurchaseCompleted(); });
}

void PurchaseManager::Start() { GiveDefaultItem(); }

void PurchaseManager::OnDestroy() { m_purchaseComplete.Reset(); }

void PurchaseManager::StoreInitialized() {
    // Subscribing comes before the grant, so the OnPurchaseComplete raised for a newly given
    // default item already reaches PurchaseCompleted.
    ListenToPurchases();
    GiveDefaultItem();
    if (AdService* ads = AdService::Instance()) ads->Init();
    AdService::CheckToRemoveInterstitialAd();
    CheckIfCanBuyUnits();
}

void PurchaseManager::PurchaseCompleted() {
    AdService::CheckToRemoveInterstitialAd();
    OnCurrencyBalanceChanged.Raise();
    CheckIfCanBuyUnits();
}

void PurchaseManager::GiveDefaultItem() {
    // Runs from Start and again after the store's set-up. GiveProduct adds to the stored number,
    // so without the test it would grow with each call.
    if (!StoreManager::IsPurchased(DEFAULT_ITEM)) StoreManager::GiveProduct(DEFAULT_ITEM, 1);
}

void PurchaseManager::Select(ItemInfo* item, bool ignoreBuying) {
    if (!item) return;
    if (StoreManager::IsPurchased(item->itemName)) {
        SetSelectedItem(item);
        return;
    }
    if (ignoreBuying) return;
    const int coins = StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY);
    // Compares the price held by the tile; Buy checks the catalogue's price itself. With 300 coins
    // and a price of 500, OnSelectItem goes out with true, then OnNotEnoughCurrencyBalance, and
    // the recorded selection stays as it was.
    if (coins < item->itemPrice) {
        VibrationManager::HapticFail();
        OnSelectItem.Raise(item, true);
        OnNotEnoughCurrencyBalance.Raise();
        return;
    }
    // Buy returns nothing, so success is read from the ownership afterwards.
    StoreManager::Buy(item->itemName);
    // Celebrate only what was really bought: a failed Buy leaves the item as it was.
    if (!StoreManager::IsPurchased(item->itemName)) {
        Log::Warn("Select FAIL. Product: '{}' was not bought", item->itemName);
        return;
    }
    if (UICommon* common = Common()) {
        common->NotificationWork(item);
        common->UpdateCurrencyMenualy();
    }
    SoundManager::Play("celebrate");
    VibrationManager::HapticSuccess();
    AnalyticsService::SkinUnlock(item->GetUnitNameForAnalytics(), "specific_currency");
    SetSelectedItem(item);
}

void PurchaseManager::SetSelectedItem(ItemInfo* item) {
    if (!item) return;
    item->AlreadyPurchesed();
    // Items that share a key replace one another: the key holds the id of the one selected last.
    Prefs::SetString(item->key, item->itemName);
    Log::Info("{} item name {}", item->key, item->itemName);
    OnSelectItem.Raise(item, false);
    CheckIfCanBuyUnits();
}

bool PurchaseManager::IsItemPurchaseable(const ItemInfo* item) const {
    return item && StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY) >= item->itemPrice &&
           !StoreManager::IsPurchased(item->itemName);
}

bool PurchaseManager::IsAnyItemPurchaseable() {
    StoreManager* store = StoreManager::Instance();
    if (!store) return false;
    const int coins = StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY);
    // A price of 0 does not count as something to buy. With 500 coins and unowned products at 0,
    // 800 and 400, the one at 400 makes this true.
    for (const NonConsumableProduct& p : store->nonConsumableProducts)
        if (p.price != 0 && p.price <= coins && !StoreManager::IsPurchased(p.id)) return true;
    return false;
}

bool PurchaseManager::IsAllItemPurchased() {
    StoreManager* store = StoreManager::Instance();
    // Without a live store everything counts as bought, and so it does with an empty product list.
    // Real-money products in the list count as well as coin-priced ones.
    if (!store) return true;
    for (const NonConsumableProduct& p : store->nonConsumableProducts)
        if (!StoreManager::IsPurchased(p.id)) return false;
    return true;
}

void PurchaseManager::CheckIfCanBuyUnits() { OnAvailableStoreUnit.Raise(IsAnyItemPurchaseable()); }

void PurchaseManager::RestorePurchase() { StoreManager::Restore(); }

void PurchaseManager::RemoveAd() { StoreManager::BuyRemoveAd(); }

/*
 * Keeps coins and ownership as integers in the persistent store and joins them to the in-app
 * purchase service. Buy settles coin-priced products on the spot and passes other ids to
 * BuyProductID, which needs the service to be set up or else parks the request. The service
 * answers through one static StoreRelay, which holds its handles across scenes and forwards
 * payments to the live StoreManager. ProcessPurchase there grants the product, and its result
 * decides whether the purchase is completed or left pending. Grants are written before
 * OnPurchaseComplete is raised, so listeners read the new state.
 */
#include "game/shop/StoreManager.h"

#include <algorithm>
#include <limits>
#include <set>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/services/Purchasing.h"
#include "platform/services/Services.h"
#include "platform/store/PersistentStore.h"

namespace {
const char* const kCoinPacks[][2] = {{"1000", "com.brenmoor.tinder.vale.coin_pack_1000"},
                                     {"5000", "com.brenmoor.tinder.vale.coin_pack_5000"},
                                     {"10000", "com.brenmoor.tinder.vale.coin_pack_10000"}};

// The service's answers outlive any one scene: they go to whichever store
// the current scene has. A purchase paid while no store is live stays
// pending at the service and is offered again.
class StoreRelay : public StoreListener {
public:
    void OnInitialized(StoreController& controller, ExtensionProvider& extensions) override;
    void OnInitializeFailed(InitializationFailureReason reason) override {
        // InitializePurchasing returns at once while this flag is set, so it must be cleared for a
        // later attempt to get through.
        initialising = false;
        Log::Info("OnInitializeFailed InitializationFailureReason:{}", ReasonName(reason));
    }
    PurchaseProcessingResult ProcessPurchase(const Product& product) override {
        StoreManager* store = StoreManager::Instance();
        if (!store) {
            Log::Warn("ProcessPurchase: '{}' arrived with no store in the scene; left pending",
                      product.definition.id);
            return PurchaseProcessingResult::Pending;
        }
        return store->ProcessPurchase(product) ? PurchaseProcessingResult::Complete : PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
        Log::Info("OnPurchaseFailed: FAIL. Product: '{}', PurchaseFailureReason: {}", product.definition.storeSpecificId,
                  ReasonName(reason));
    }

    PurchaseService* service = nullptr;  // the service the handles belong to
    // Services::generation() as it was at set-up. Relay compares it with the current value to
    // notice that the service was replaced.
    int generation = 0;
    StoreController* controller = nullptr;
    ExtensionProvider* extensions = nullptr;
    bool initialising = false;
    std::set<std::string> grantedTransactions;  // consumables paid out in this run
};

// The code reaches the relay through this function, so stale handles are dropped before they can
// be used. Before the first set-up service is null and there is nothing to compare.
StoreRelay& Relay() {
    static StoreRelay relay;
    // Handles of a service that was replaced (a new configuration) are no longer ours.
    if (relay.service && relay.generation != Services::generation()) {
        relay.service = nullptr;
        relay.controller = nullptr;
        relay.extensions = nullptr;
        relay.initialising = false;
        relay.grantedTransactions.clear();
    }
    return relay;
}

void StoreRelay::OnInitialized(StoreController& c, ExtensionProvider& e) {
    // The handles are stored before the event goes out, because IsInitialized tests both and
    // listeners may ask it or buy at once.
    initialising = false;
    controller = &c;
    extensions = &e;
    StoreManager::OnStoreInitialized.Raise();
    // The exchange empties the slot before Buy runs, so the request is made once and an id parked
    // anew during Buy is not wiped.
    if (!StoreManager::waitProductIdToBuy.empty()) StoreManager::Buy(std::exchange(StoreManager::waitProductIdToBuy, {}));
}

bool IsApple() { return Application::platform == "IPhonePlayer" || Application::platform == "OSXPlayer"; }
}  // namespace

void StoreManager::Awake() {
    if (!s_instance) s_instance = Ref<StoreManager>(this);
}

void StoreManager::Start() {
    // After a scene reload the relay still has its controller, and the new store uses it without
    // another set-up.
    if (!Relay().controller) InitializePurchasing();
}

bool StoreManager::IsInitialized() {
    const StoreRelay& r = Relay();
    return r.controller && r.extensions;
}

void StoreManager::InitializePurchasing() {
    StoreRelay& relay = Relay();
    if (IsInitialized() || relay.initialising) return;
    // Read before the products are registered: it decides whether the remove-ads product is added
    // below and whether ProcessPurchase recognises it later.
    isRemoveAd = Services::config().purchases.removeAds;
    ConfigurationBuilder builder;
    for (const ConsumableProduct& p : consumableProducts) builder.AddProduct(p.id, ProductType::Consumable);
    // Coin-priced products are left out, since Buy settles them without the service.
    for (const NonConsumableProduct& p : nonConsumableProducts)
        if (p.currencyType == CurrencyType::REAL) builder.AddProduct(p.id, ProductType::NonConsumable);
    if (isRemoveAd) builder.AddProduct(RemoveAdId(), ProductType::NonConsumable);
    for (const SubscriptionProduct& p : subscriptionProducts)
        builder.AddProduct(p.subscriptionID, ProductType::Subscription,
                           {{"AppleAppStore", p.productNameAppleSubscription},
                            {"GooglePlay", p.productNameGoogleSubscription}});
    // These fields are set before Initialize, which may call the relay back before it returns.
    // Setting initialising afterwards could leave it true once the set-up is over and block later
    // attempts.
    relay.service = &Services::Purchasing();
    relay.generation = Services::generation();
    relay.initialising = true;
    relay.service->Initialize(relay, builder);
}

// A balance below 0 (a hand-edited store) reads as 0.
int StoreManager::GetBalance(const std::string& id) {
    return Prefs::GetIntWithin(id, 0, 0, std::numeric_limits<int>::max(), 0);
}

void StoreManager::GiveProduct(const std::string& id, int amount) {
    // Saturates at the top instead of wrapping; a grant that would leave a debt is refused.
    const long long sum = static_cast<long long>(GetBalance(id)) + amount;
    if (sum < 0) {
        Log::Warn("GiveProduct FAIL. Product: '{}', amount {} would leave {}", id, amount, sum);
        return;
    }
    // With 2147483000 held and 1000 granted, the sum 2147484000 is stored as 2147483647. The same
    // call serves coins and ownership, as both are integers under an id.
    Prefs::SetInt(id, static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max())));
    OnPurchaseComplete.Raise(id, true);
}

bool StoreManager::IsPurchased(const std::string& id) {
    // A receipt settles the question when the service is ready. Otherwise the stored number
    // decides, which is what coin-bought products rest on, as they are not registered with the
    // service.
    if (IsInitialized())
        if (const Product* p = Relay().controller->products().WithID(id); p && p->hasReceipt) return true;
    return Prefs::GetInt(id, 0) > 0;
}

std::string StoreManager::RemoveAdId() { return Application::identifier + DEFAULT_REMOVE_AD; }

std::string StoreManager::CoinPackId(int coins) {
    // The amount is compared as decimal text: 5000 matches the second row, while 1500 matches none
    // and gives an empty string.
    for (const auto& pack : kCoinPacks)
        if (std::to_string(coins) == pack[0]) return pack[1];
    return {};
}

std::string StoreManager::CurrencyKey(const std::string& virtualCurrencyID) {
    return virtualCurrencyID.empty() ? DEFAULT_VIRTUAL_CURENCY : virtualCurrencyID;
}

// The pointer leads into the live store's own vector, so it must not be kept beyond a change to
// that list or the end of that store.
const NonConsumableProduct* StoreManager::FindNonConsumable(const std::string& id) {
    StoreManager* self = Instance();
    if (!self) return nullptr;
    for (const NonConsumableProduct& p : self->nonConsumableProducts)
        if (p.id == id) return &p;
    return nullptr;
}

void StoreManager::Buy(const std::string& id) {
    const NonConsumableProduct* product = FindNonConsumable(id);
    if (product && product->currencyType == CurrencyType::VIRTUAL) {
        // A negative price would pass the balance test and add coins when subtracted: 100 minus
        // -50 gives 150.
        if (product->price < 0) {
            Log::Warn("Buy FAIL. Product: '{}' has a negative price {}", id, product->price);
            OnPurchaseComplete.Raise(id, false);
            return;
        }
        const std::string key = CurrencyKey(product->virtualCurrencyID);
        const int balance = GetBalance(key);
        if (balance < product->price) {
            OnPurchaseComplete.Raise(id, false);
            return;
        }
        // Both values are written before the event, so listeners see them together. With a balance
        // of 1200 and a price of 500, the id becomes 1 and the balance 700.
        Prefs::SetInt(id, 1);
        Prefs::SetInt(key, balance - product->price);
        OnPurchaseComplete.Raise(id, true);
        return;
    }
    // Ids outside the product list come here too, such as the remove-ads product and coin packs.
    // Without a live store the request is dropped.
    if (StoreManager* self = Instance()) self->BuyProductID(id);
}

void StoreManager::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        // The id stays parked, even through a failed set-up, until StoreRelay::OnInitialized takes
        // it.
        waitProductIdToBuy = productId;
        Log::Info("BuyProductID FAIL. Not initialized.");
        return;
    }
    StoreController& controller = *Relay().controller;
    const Product* product = controller.products().WithID(productId);
    if (!product || !product->availableToPurchase) {
        Log::Info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
        return;
    }
    Log::Info("Purchasing product asychronously: '{}'", product->definition.id);
    // Nothing is granted here: the outcome arrives through StoreRelay, as ProcessPurchase or
    // OnPurchaseFailed.
    controller.InitiatePurchase(product->definition.id);
}

// Looks for the id among consumables, then one-time products, then subscriptions, and stops at the
// first match.
bool StoreManager::ProcessPurchase(const Product& product) {
    const std::string& id = product.definition.id;
    for (const ConsumableProduct& p : consumableProducts) {
        if (p.id != id) continue;
        // insert reports false in its second value when the id is already in the set. A payment
        // with an empty transaction id skips this test and is paid out.
        StoreRelay& relay = Relay();
        // One payment pays out once, however often the service hands it over.
        if (!product.transactionID.empty() && !relay.grantedTransactions.insert(product.transactionID).second) {
            Log::Warn("ProcessPurchase: '{}' transaction {} was paid out already", id, product.transactionID);
            // True completes the purchase at the service; false would leave it pending although it
            // was paid out.
            return true;
        }
        const std::string key = CurrencyKey(p.virtualCurrencyID);
        // The coins go to the currency key, while the event below names the pack's product id. The
        // sum is taken as long long and capped, so a nearly full balance stays at the top instead
        // of wrapping.
        Prefs::SetInt(key, static_cast<int>(std::min<long long>(static_cast<long long>(GetBalance(key)) + p.balance,
                                                               std::numeric_limits<int>::max())));
        Log::Info("Currency ID : {} Balance : {}", key, p.balance);
        OnPurchaseComplete.Raise(id, true);
        return true;
    }
    // The remove-ads product is registered separately and need not be in nonConsumableProducts, so
    // it has its own test, which holds only while isRemoveAd is set.
    const bool oneTime = FindNonConsumable(id) || (isRemoveAd && id == RemoveAdId());
    if (oneTime) {
        Log::Info("Purchased ID : {}", id);
        // Sets the value instead of adding to it, so a repeated delivery leaves it at 1.
        Prefs::SetInt(id, 1);
        OnPurchaseComplete.Raise(id, true);
        return true;
    }
    // Nothing is stored for a subscription, so IsPurchased depends on the service's receipt for
    // it.
    for (const SubscriptionProduct& p : subscriptionProducts) {
        if (p.subscriptionID != id) continue;
        Log::Info("Purchased ID : {}", id);
        OnPurchaseComplete.Raise(id, true);
        return true;
    }
    // Paid for but unknown here: kept at the service rather than swallowed.
    OnPurchaseComplete.Raise(id, false);
    Log::Info("ProcessPurchase: FAIL. Unrecognized product: '{}'", id);
    return false;
}

void StoreManager::Restore() {
    if (!IsInitialized()) {
        Log::Info("RestorePurchases FAIL. Not initialized.");
        return;
    }
    if (IsApple()) {
        Log::Info("RestorePurchases started ...");
        // The callback just logs the result; it grants nothing itself.
        Relay().extensions->GetAppleExtensions().RestoreTransactions([](bool result) {
            Log::Info("RestorePurchases continuing: {}. If no further messages, no purchases available to restore.",
                      result ? "True" : "False");
        });
        return;
    }
    Log::Info("RestorePurchases FAIL. Not supported on this platform. Current = {}", Application::platform);
}

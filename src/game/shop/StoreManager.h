#pragma once
#include <string>
#include <vector>

#include "game/shop/CurrencyType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

struct Product;

// A coin pack bought with real money.
struct ConsumableProduct {
    std::string id;
    int balance = 0;                // coins granted per purchase
    std::string virtualCurrencyID;  // the balance that receives them; empty: the coins
};

// A one-time product: a character bought with coins, or a real-money purchase.
struct NonConsumableProduct {
    std::string id;  // also its ownership key
    CurrencyType currencyType = CurrencyType::REAL;
    int price = 0;                  // in coins (VIRTUAL products)
    std::string virtualCurrencyID;  // the balance that pays; empty: the coins
};

struct SubscriptionProduct {
    std::string subscriptionID;
    std::string productNameAppleSubscription;
    std::string productNameGoogleSubscription;
};

// The one place where coins and owned products live: balances and coin-bought
// products in the persistent store, real-money products through the in-app
// purchase service. Almost everything is static; the component carries the
// scene's product lists. The service's handles are static and survive scene
// reloads, so the service is set up once per run.
class StoreManager : public Component {
public:
    static constexpr const char* DEFAULT_VIRTUAL_CURENCY = "VIRTUAL_CURRENCY";
    static constexpr const char* DEFAULT_REMOVE_AD = ".removead";

    std::vector<ConsumableProduct> consumableProducts;
    std::vector<NonConsumableProduct> nonConsumableProducts;
    std::vector<SubscriptionProduct> subscriptionProducts;
    // A real-money product asked for before the service was ready.
    static inline std::string waitProductIdToBuy;

    // Registers the remove-ads product and lets it suppress interstitials
    // (taken from the services configuration at set-up).
    static inline bool isRemoveAd = false;

    static StoreManager* Instance() { return s_instance.get(); }

    // Raised after every purchase attempt or grant, with the product id.
    static inline Event<const std::string&, bool> OnPurchaseComplete;
    static inline Event<> OnStoreInitialized;

    void Awake() override;
    void Start() override;

    // The integer stored under id (0 when none).
    static int GetBalance(const std::string& id);
    // Adds amount to the integer under id, then raises OnPurchaseComplete(id, true).
    static void GiveProduct(const std::string& id, int amount);
    // Owned: the service holds a receipt for it, or a positive value is stored under id.
    static bool IsPurchased(const std::string& id);
    // A coin-priced product is paid from its balance at once; anything else
    // goes to the purchase service. Does not look at ownership: callers do.
    static void Buy(const std::string& id);
    static std::string RemoveAdId();
    static bool IsPurchasedRemoveAd() { return IsPurchased(RemoveAdId()); }
    static void BuyRemoveAd() { Buy(RemoveAdId()); }
    // Restores earlier purchases where the platform can (Apple stores).
    static void Restore();
    // The purchase service reported its set-up.
    static bool IsInitialized();

    // Registers the products with the purchase service (once per run).
    void InitializePurchasing();
    // A real-money purchase; before the service is set up it waits (the last request wins).
    void BuyProductID(const std::string& productId);

    // The coin pack of 1000, 5000 or 10000 coins; empty for any other amount.
    static std::string CoinPackId(int coins);
    // The balance key a product uses: its own, or the coins when none is set.
    static std::string CurrencyKey(const std::string& virtualCurrencyID);
    // The configured one-time product with that id, or null (also without a live store).
    static const NonConsumableProduct* FindNonConsumable(const std::string& id);

    // A payment reported by the service: grants a paid product; false leaves the purchase pending at the service.
    bool ProcessPurchase(const Product& product);

private:
    static inline Ref<StoreManager> s_instance;
};

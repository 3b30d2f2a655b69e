#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The in-app purchase service as the game's store code uses it: describe the
// products, initialise with a listener, look products up, buy, and on Apple
// platforms restore. Every answer goes to the listener, later, from the frame
// loop; a listener that is gone by then hears nothing.

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;
    std::string storeSpecificId;  // the id at the running platform's store
    ProductType type = ProductType::Consumable;
};

struct Product {
    ProductDefinition definition;
    bool availableToPurchase = false;
    bool hasReceipt = false;
    std::string receipt;  // JSON text, empty without one
    std::string transactionID;
};

class ProductCollection {
public:
    // Null when no product has that id.
    const Product* WithID(const std::string& id) const {
        for (const Product& p : all)
            if (p.definition.id == id) return &p;
        return nullptr;
    }
    std::vector<Product> all;
};

class StoreController {
public:
    virtual ~StoreController() = default;
    virtual const ProductCollection& products() const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
};

class AppleExtensions {
public:
    virtual ~AppleExtensions() = default;
    // Restored purchases arrive as ProcessPurchase calls, then done(result).
    virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
};

class ExtensionProvider {
public:
    virtual ~ExtensionProvider() = default;
    virtual AppleExtensions& GetAppleExtensions() = 0;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
enum class PurchaseProcessingResult { Complete, Pending };
const char* ReasonName(InitializationFailureReason r);
const char* ReasonName(PurchaseFailureReason r);

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController& controller, ExtensionProvider& extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason, const std::string& /*message*/) {}
    // Complete: the purchase is done with (a consumable's receipt goes); Pending:
    // it is offered again at the next initialisation.
    virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;

    // Lets the service see whether the listener still exists.
    std::weak_ptr<void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

// The products to register: id, kind and, where they differ, the id at each store.
class ConfigurationBuilder {
public:
    struct Entry {
        std::string id;
        ProductType type;
        std::map<std::string, std::string> storeIds;  // "GooglePlay", "AppleAppStore"
    };
    ConfigurationBuilder& AddProduct(const std::string& id, ProductType type,
                                     std::map<std::string, std::string> storeIds = {}) {
        products.push_back({id, type, std::move(storeIds)});
        return *this;
    }
    std::vector<Entry> products;
};

class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    virtual void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) = 0;
};

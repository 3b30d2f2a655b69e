#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/services/CallbackQueue.h"
#include "platform/services/Purchasing.h"
#include "platform/services/ServicesConfig.h"

// A store without payments: purchases succeed or fail as configured, and the
// receipts of one-time products and subscriptions are kept in a file of the
// service's own in the data folder, so ownership holds across runs (and
// across a delete-all of the game's saved values). A purchase that fails or
// is cancelled leaves no receipt. Restoring is an Apple-store call: on other
// platforms it answers false, as there owned products come back with the
// catalogue at initialisation.
class SimulatedStore : public PurchaseService, StoreController, ExtensionProvider, AppleExtensions {
public:
    // path: the receipts file; empty keeps receipts for this run only.
    SimulatedStore(PurchasesConfig config, std::string path);

    void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) override;
    const ProductCollection& products() const override { return m_products; }
    void InitiatePurchase(const std::string& productId) override;
    AppleExtensions& GetAppleExtensions() override { return *this; }
    void RestoreTransactions(std::function<void(bool)> done) override;

    void Tick(double seconds) { m_queue.Tick(seconds); }
    bool initialised() const { return m_initialised; }
    // Receipts on file, by product id (one-time products and subscriptions).
    bool HasReceipt(const std::string& productId) const;

private:
    struct Receipt {
        std::string productId, transactionId, store;
        bool pending = false;  // delivered, not yet answered Complete
    };
    void Load();
    void Save();
    Product* Find(const std::string& id);
    // Hands the purchase to the listener; keeps or drops its receipt by the answer.
    void Deliver(const std::string& productId, const std::string& transactionId);
    std::string StoreName() const;
    StoreListener* Listener() const { return m_listenerAlive.expired() ? nullptr : m_listener; }

    PurchasesConfig m_config;
    std::string m_path;
    bool m_fileBad = false;  // unreadable at start: never written over
    CallbackQueue m_queue;
    bool m_initialised = false, m_purchasing = false;
    StoreListener* m_listener = nullptr;
    std::weak_ptr<void> m_listenerAlive;
    ProductCollection m_products;
    std::vector<Receipt> m_receipts;
    long long m_nextTransaction = 1;
};

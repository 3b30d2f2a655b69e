/*
 * Runs the life cycle of a shop against a receipts file. Initialize builds the catalogue from the
 * builder and the receipts and hands it to the listener; InitiatePurchase waits out the configured
 * time, files a pending receipt and calls Deliver, where the listener's answer settles it.
 * Receipts left pending come back at the next Initialize. Callbacks run from the queue that Tick
 * moves on and reach the listener through Listener(), which gives null once its lifetime has
 * ended.
 */
#include "platform/services/SimulatedStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/services/DataFile.h"

const char* ReasonName(InitializationFailureReason r) {
    // The enum value is the index, so the names must keep the order of the enumerators, and a new
    // enumerator needs its name at the same place.
    static const char* kNames[] = {"PurchasingUnavailable", "NoProductsAvailable", "AppNotKnown"};
    return kNames[static_cast<int>(r)];
}

const char* ReasonName(PurchaseFailureReason r) {
    static const char* kNames[] = {"PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",
                                   "SignatureInvalid",      "UserCancelled",           "PaymentDeclined",
                                   "DuplicateTransaction",  "Unknown"};
    return kNames[static_cast<int>(r)];
}

namespace {
bool IsApple() { return Application::platform == "IPhonePlayer" || Application::platform == "OSXPlayer"; }
}  // namespace

SimulatedStore::SimulatedStore(PurchasesConfig config, std::string path)
    : m_config(std::move(config)), m_path(std::move(path)) {
    Load();
}

std::string SimulatedStore::StoreName() const { return IsApple() ? "AppleAppStore" : "GooglePlay"; }

void SimulatedStore::Load() {
    m_fileBad = !DataFile::ReadJson(m_path, "purchases", [this](const nlohmann::json& doc) {
        for (const auto& r : doc.at("receipts"))
            m_receipts.push_back({r.at("productId").get<std::string>(), r.at("transactionId").get<std::string>(),
                                  r.value("store", std::string()), r.value("pending", false)});
        m_nextTransaction = doc.value("nextTransaction", 1LL);
    });
    // Entries read before the bad one are already in the list; they are dropped so that half a
    // file does not count as ownership.
    if (m_fileBad) m_receipts.clear();
}

void SimulatedStore::Save() {
    if (m_path.empty() || m_fileBad) return;
    nlohmann::json receipts = nlohmann::json::array();
    for (const Receipt& r : m_receipts)
        receipts.push_back({{"productId", r.productId}, {"transactionId", r.transactionId}, {"store", r.store},
                            {"pending", r.pending}});
    const nlohmann::json doc = {{"receipts", receipts}, {"nextTransaction", m_nextTransaction}};
    std::string error;
    if (!DataFile::WriteDurably(m_path, doc.dump(2), &error)) Log::Error("purchases: {}", error);
}

// A pending receipt counts too, so this can be true before the listener has answered Complete.
bool SimulatedStore::HasReceipt(const std::string& productId) const {
    return std::any_of(m_receipts.begin(), m_receipts.end(), [&](const Receipt& r) { return r.productId == productId; });
}

// The pointer leads into m_products.all and dies when Initialize rebuilds that list. Queued work
// therefore keeps the id and looks the product up again.
Product* SimulatedStore::Find(const std::string& id) {
    for (Product& p : m_products.all)
        if (p.definition.id == id) return &p;
    return nullptr;
}

void SimulatedStore::Initialize(StoreListener& listener, const ConfigurationBuilder& builder) {
    m_listener = &listener;
    m_listenerAlive = listener.lifetime();
    // The builder is copied into the task, as the caller's own may be gone when it runs.
    m_queue.Post(m_config.initSeconds, [this, builder] {
        StoreListener* l = Listener();
        if (m_config.initFailure) {
            Log::Warn("purchases: initialisation failed: {}", ReasonName(*m_config.initFailure));
            if (l) l->OnInitializeFailed(*m_config.initFailure);
            // The first call may have ended the listener's life, so it is looked up again before
            // the second.
            if ((l = Listener())) l->OnInitializeFailed(*m_config.initFailure, "simulated failure");
            return;
        }
        m_products.all.clear();
        for (const auto& e : builder.products) {
            Product p;
            p.definition.id = e.id;
            p.definition.type = e.type;
            auto it = e.storeIds.find(StoreName());
            p.definition.storeSpecificId = it != e.storeIds.end() ? it->second : e.id;
            p.availableToPurchase = std::find(m_config.unavailable.begin(), m_config.unavailable.end(), e.id) ==
                                    m_config.unavailable.end();
            // Ownership comes from settled receipts of products that are not consumable; with
            // several, the last on file gives the transaction id. Pending ones are left to Deliver
            // below.
            for (const Receipt& r : m_receipts)
                if (r.productId == e.id && !r.pending && e.type != ProductType::Consumable) {
                    p.hasReceipt = true;
                    p.transactionID = r.transactionId;
                    p.receipt = nlohmann::json{{"Store", r.store}, {"TransactionID", r.transactionId}}.dump();
                }
            m_products.all.push_back(std::move(p));
        }
        // Set before the listener is told, so a purchase started inside OnInitialized is not
        // refused as PurchasingUnavailable.
        m_initialised = true;
        if (l) l->OnInitialized(*this, *this);
        // Purchases paid for but not answered Complete are offered again.
        std::vector<Receipt> pending;
        // Deliver may erase from m_receipts, so the loop that calls it walks a copy. A receipt
        // whose product is not in this catalogue stays pending on file.
        for (const Receipt& r : m_receipts)
            if (r.pending) pending.push_back(r);
        for (const Receipt& r : pending)
            if (Find(r.productId)) Deliver(r.productId, r.transactionId);
    });
}

void SimulatedStore::InitiatePurchase(const std::string& productId) {
    // The failure carries a copy of the product, so it stays valid if the catalogue is rebuilt
    // before the queue gets to it. An unknown id still yields a Product with that id filled in.
    auto fail = [this, productId](PurchaseFailureReason reason) {
        Product p;
        if (const Product* known = Find(productId)) p = *known;
        else p.definition.id = p.definition.storeSpecificId = productId;
        m_queue.Post(0, [this, p, reason] {
            Log::Info("purchases: {} failed: {}", p.definition.id, ReasonName(reason));
            if (StoreListener* l = Listener()) l->OnPurchaseFailed(p, reason);
        });
    };
    Product* p = m_initialised ? Find(productId) : nullptr;
    if (!m_initialised) return fail(PurchaseFailureReason::PurchasingUnavailable);
    if (!p || !p->availableToPurchase) return fail(PurchaseFailureReason::ProductUnavailable);
    if (m_purchasing) return fail(PurchaseFailureReason::ExistingPurchasePending);
    // Consumables can be bought repeatedly. For other types a purchase still pending blocks a
    // second one as well, since Deliver sets hasReceipt before it asks the listener.
    if (p->definition.type != ProductType::Consumable && p->hasReceipt)
        return fail(PurchaseFailureReason::DuplicateTransaction);

    m_purchasing = true;
    Application::SetFocus(false);  // the payment sheet covers the game
    m_queue.Post(m_config.purchaseSeconds, [this, productId] {
        // Cleared before any callback, so the listener can start the next purchase from inside
        // one.
        m_purchasing = false;
        Application::SetFocus(true);
        std::optional<PurchaseFailureReason> failure = m_config.failure;
        // An entry for this product takes precedence over the general setting.
        if (auto it = m_config.failures.find(productId); it != m_config.failures.end()) failure = it->second;
        Product* p = Find(productId);
        if (!p) return;  // the catalogue was set up again meanwhile
        if (failure) {
            Log::Info("purchases: {} failed: {}", productId, ReasonName(*failure));
            if (StoreListener* l = Listener()) l->OnPurchaseFailed(*p, *failure);
            return;
        }
        // The counter is saved with the receipt, so ids go on across runs: 7 gives "sim-7", and 8
        // goes on file.
        const std::string tid = "sim-" + std::to_string(m_nextTransaction++);
        m_receipts.push_back({productId, tid, StoreName(), true});
        Save();  // paid: on file before the game hears of it
        Deliver(productId, tid);
    });
}

// Serves new purchases, pending ones at initialisation and owned ones on a restore. In each case
// the receipt is already in m_receipts, and the transaction id finds it.
void SimulatedStore::Deliver(const std::string& productId, const std::string& transactionId) {
    Product* p = Find(productId);
    if (!p) return;
    p->hasReceipt = true;
    p->transactionID = transactionId;
    p->receipt = nlohmann::json{{"Store", StoreName()}, {"TransactionID", transactionId}}.dump();
    StoreListener* l = Listener();
    // With no listener the purchase counts as Pending: its receipt is left as it is, and a pending
    // one is offered again at the next initialisation.
    const PurchaseProcessingResult result = l ? l->ProcessPurchase(*p) : PurchaseProcessingResult::Pending;
    if (result == PurchaseProcessingResult::Pending) return;
    if (p->definition.type == ProductType::Consumable) {
        // Matched by transaction and not by product, so another pending purchase of the same
        // consumable keeps its receipt.
        std::erase_if(m_receipts, [&](const Receipt& r) { return r.transactionId == transactionId; });
        p->hasReceipt = false;
        p->receipt.clear();
    } else {
        for (Receipt& r : m_receipts)
            if (r.transactionId == transactionId) r.pending = false;
    }
    Save();
}

void SimulatedStore::RestoreTransactions(std::function<void(bool)> done) {
    if (!IsApple()) {
        m_queue.Post(0, [done] {
            Log::Warn("purchases: restoring transactions is an Apple store call; on {} owned products come with "
                      "the catalogue",
                      Application::platform);
            if (done) done(false);
        });
        return;
    }
    m_queue.Post(m_config.purchaseSeconds, [this, done] {
        std::vector<Receipt> owned;
        // Copied first, because Deliver calls out to the listener and may change m_receipts.
        for (const Receipt& r : m_receipts)
            if (!r.pending) owned.push_back(r);
        for (const Receipt& r : owned)
            if (Find(r.productId)) Deliver(r.productId, r.transactionId);
        // true means that the catalogue was set up, not that something was restored; it is also
        // the answer when there are no receipts.
        if (done) done(m_initialised);
    });
}

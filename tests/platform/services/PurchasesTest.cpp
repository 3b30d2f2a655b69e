/*
 * Runs the simulated store through whole purchase histories and checks which calls its listener
 * receives and which receipts remain. A helper stands for one run of the game: it builds a store
 * over the receipts file in the test's folder, initialises it and ticks until the answer is in.
 * Building a second helper on the same folder therefore acts as a restart. The listener writes
 * down its calls as text in order, so a single comparison covers their number, order and reasons.
 */
#include <gtest/gtest.h>

#include "ServicesTestDir.h"
#include "platform/services/SimulatedStore.h"

namespace {
const std::string kCoins = "com.brenmoor.tinder.vale.coin_pack_1000", kNoAds = "com.brenmoor.tinder.vale.removead";

// Records calls and keeps the controller and extensions handed over by OnInitialized. Both
// pointers stay null if set-up fails, so a test may use them only after a successful start.
struct Listener : StoreListener {
    StoreController* controller = nullptr;
    ExtensionProvider* extensions = nullptr;
    std::vector<std::string> calls;
    // Returned from ProcessPurchase: Complete closes the purchase, while Pending leaves it open to
    // be delivered again in the next run.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    void OnInitialized(StoreController& c, ExtensionProvider& e) override {
        controller = &c;
        extensions = &e;
        calls.push_back("initialised");
    }
    void OnInitializeFailed(InitializationFailureReason r) override { calls.push_back(std::string("initfailed ") + ReasonName(r)); }
    PurchaseProcessingResult ProcessPurchase(const Product& p) override {
        calls.push_back("bought " + p.definition.id);
        return answer;
    }
    void OnPurchaseFailed(const Product& p, PurchaseFailureReason r) override {
        calls.push_back("failed " + p.definition.id + " " + ReasonName(r));
    }
};

ConfigurationBuilder Catalogue() {
    ConfigurationBuilder b;
    b.AddProduct(kCoins, ProductType::Consumable).AddProduct(kNoAds, ProductType::NonConsumable);
    return b;
}

struct StoreRun {
    // The folder must outlive the run. The listener is used only in the body, when both members
    // have been built, although it is declared after the store.
    StoreRun(const ServicesTestDir& dir, PurchasesConfig cfg = {}) : store(cfg, dir.File("purchases.json")) {
        store.Initialize(listener, Catalogue());
        store.Tick(1);
    }
    void Buy(const std::string& id) {
        store.InitiatePurchase(id);
        store.Tick(2);
    }
    // The id must be in the catalogue, because the result of the lookup is dereferenced unchecked.
    const Product& P(const std::string& id) { return *store.products().WithID(id); }
    SimulatedStore store;
    Listener listener;
};

TEST(Purchases, ReceiptsOfOneTimeProductsHoldAcrossRunsConsumablesLeaveNone) {
    ServicesTestDir dir;
    {
        StoreRun run(dir);
        EXPECT_FALSE(run.P(kNoAds).hasReceipt);
        run.Buy(kNoAds);
        run.Buy(kCoins);
        run.Buy(kNoAds);  // owned already
        EXPECT_EQ(run.listener.calls, (std::vector<std::string>{"initialised", "bought " + kNoAds, "bought " + kCoins,
                                                                 "failed " + kNoAds + " DuplicateTransaction"}));
        EXPECT_TRUE(run.P(kNoAds).hasReceipt);
        EXPECT_FALSE(run.P(kCoins).hasReceipt);
    }
    // The first run has been destroyed at the end of its block, so what is known here was read
    // from the file.
    StoreRun next(dir);
    EXPECT_TRUE(next.P(kNoAds).hasReceipt) << "ownership from the service's own file";
    EXPECT_FALSE(next.P(kCoins).hasReceipt);
    EXPECT_EQ(next.listener.calls, (std::vector<std::string>{"initialised"}));
}

TEST(Purchases, FailedCancelledAndUnansweredPurchases) {
    ServicesTestDir dir;
    PurchasesConfig cfg;
    cfg.failures[kNoAds] = PurchaseFailureReason::UserCancelled;
    cfg.unavailable = {"item_3"};
    {
        StoreRun run(dir, cfg);
        run.Buy(kNoAds);
        run.Buy("item_3");
        run.Buy("unknown");
        // The listener is still called once, but its answer leaves the coin purchase unfinished.
        run.listener.answer = PurchaseProcessingResult::Pending;
        run.Buy(kCoins);
        EXPECT_EQ(run.listener.calls,
                  (std::vector<std::string>{"initialised", "failed " + kNoAds + " UserCancelled",
                                            "failed item_3 ProductUnavailable", "failed unknown ProductUnavailable",
                                            "bought " + kCoins}));
        EXPECT_FALSE(run.store.HasReceipt(kNoAds)) << "a cancelled purchase leaves no receipt";
    }
    StoreRun next(dir);
    EXPECT_EQ(next.listener.calls, (std::vector<std::string>{"initialised", "bought " + kCoins}))
        << "a purchase left pending is offered again";
    // The second run's listener answered Complete by default, which closed the purchase, so
    // nothing is offered here.
    StoreRun third(dir);
    EXPECT_EQ(third.listener.calls, (std::vector<std::string>{"initialised"})) << "answered Complete: done";
}

TEST(Purchases, RestoreIsAnAppleCallAndADeadListenerHearsNothing) {
    ServicesTestDir dir;
    for (const char* platform : {"Android", "IPhonePlayer"}) {
        Application::platform = platform;
        StoreRun run(dir);
        // Only the first pass has to buy, as the second finds the receipt in the same file.
        // Clearing the calls afterwards leaves just those caused by the restore.
        if (!run.store.HasReceipt(kNoAds)) run.Buy(kNoAds);
        run.listener.calls.clear();
        bool result = false, answered = false;
        // The callback runs on both platforms: with false on Android and no listener call, with
        // true on IPhonePlayer and one call for the one owned product.
        run.listener.extensions->GetAppleExtensions().RestoreTransactions([&](bool ok) { answered = true, result = ok; });
        run.store.Tick(2);
        EXPECT_TRUE(answered);
        EXPECT_EQ(result, std::string(platform) == "IPhonePlayer") << platform;
        EXPECT_EQ(run.listener.calls.size(), std::string(platform) == "IPhonePlayer" ? 1u : 0u);
    }
    // The platform is static and the loop ends on IPhonePlayer, so it is put back for the tests
    // that follow.
    Application::platform = "Android";

    SimulatedStore store({}, dir.File("other.json"));
    auto gone = std::make_unique<Listener>();
    store.Initialize(*gone, Catalogue());
    // The listener goes away between Initialize and the tick that would report to it. Set-up must
    // still finish.
    gone.reset();
    store.Tick(1);  // would crash if it reached the listener
    EXPECT_TRUE(store.initialised());
}

TEST(Purchases, ABrokenReceiptsFileIsNeverWrittenOver) {
    ServicesTestDir dir;
    // The temporary stream closes at the end of the statement, so the cut-off JSON is on disk
    // before the store reads it.
    std::ofstream(dir.File("purchases.json")) << "{\"receipts\": [";
    StoreRun run(dir);
    run.Buy(kNoAds);
    EXPECT_TRUE(run.P(kNoAds).hasReceipt) << "this run still owns it";
    EXPECT_EQ(dir.Read("purchases.json"), "{\"receipts\": [");
}

TEST(Purchases, FailedSetUpReachesTheListener) {
    ServicesTestDir dir;
    PurchasesConfig cfg;
    cfg.initFailure = InitializationFailureReason::AppNotKnown;
    StoreRun run(dir, cfg);
    EXPECT_EQ(run.listener.calls, (std::vector<std::string>{"initfailed AppNotKnown"}));
    // After failed set-up a purchase attempt is still answered through the same listener, as a
    // failure and not with silence.
    run.Buy(kCoins);
    EXPECT_EQ(run.listener.calls.back(), "failed " + kCoins + " PurchasingUnavailable");
}
}  // namespace

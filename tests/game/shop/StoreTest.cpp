/*
 * Checks the store's rules without the shop screen: coin purchases settled at once from the saved
 * balance, and real-money purchases that go through a simulated service and take game time. Each
 * StoreRun acts as one launch of the game, while the fixture keeps the saved values and the
 * receipt folder between launches. Results are read from the balance, the completion events and
 * the captured log. Time moves only through run.Seconds, so a test decides whether a call comes
 * before or after the service is set up.
 */
#include <string>
#include <vector>

#include "StoreEnv.h"
#include "platform/core/Application.h"
#include "platform/services/Purchasing.h"

namespace {
const std::string kCoins = "VIRTUAL_CURRENCY";
const std::string kPack1000 = "com.brenmoor.tinder.vale.coin_pack_1000";
const std::string kPack5000 = "com.brenmoor.tinder.vale.coin_pack_5000";

// Keeps the completion events in order, with the failed ones marked false. It hears only what
// happens after it is built, so tests create it after their opening grants. The callback holds
// this, so the object must not be moved, and seen is declared first so that it outlives sub.
struct Completions {
    Completions() : sub(StoreManager::OnPurchaseComplete, [this](const std::string& id, bool ok) { seen.push_back({id, ok}); }) {}
    std::vector<std::pair<std::string, bool>> seen;
    EventSubscription sub;
};
}  // namespace

using StoreTest = StoreFixture;

TEST_F(StoreTest, CoinPricedCharactersArePaidFromTheBalanceAndNeverGoToTheService) {
    // No frame is run in this test, so the service is still not set up, and buying with coins has
    // to work without it.
    StoreRun run(saved);
    EXPECT_EQ(StoreManager::GetBalance(kCoins), 0) << "a fresh install has no coins";
    StoreManager::GiveProduct(kCoins, 499);
    Completions c;
    StoreManager::Buy("item_9");  // 500: one coin short
    EXPECT_FALSE(StoreManager::IsPurchased("item_9"));
    EXPECT_EQ(StoreManager::GetBalance(kCoins), 499) << "no coins taken";
    StoreManager::GiveProduct(kCoins, 1);
    StoreManager::Buy("item_9");
    EXPECT_TRUE(StoreManager::IsPurchased("item_9"));
    EXPECT_EQ(StoreManager::GetBalance(kCoins), 0) << "exactly the price leaves 0";
    // The first entry is the refused purchase, the second the one-coin grant, the third the
    // purchase that went through. Taking the 500 coins is not reported as a completion of its own.
    const std::vector<std::pair<std::string, bool>> want{{"item_9", false}, {kCoins, true}, {"item_9", true}};
    EXPECT_EQ(c.seen, want);
    EXPECT_TRUE(StoreManager::waitProductIdToBuy.empty()) << "a coin product is never a service purchase";
    EXPECT_FALSE(log.Contains("BuyProductID"));

    // Ownership is stored as a count, so the grant makes 1 + 1 = 2 instead of leaving it at 1.
    StoreManager::GiveProduct("item_9", 1);
    EXPECT_EQ(saved.GetInt("item_9", 0), 2) << "a grant on an owned product adds";
}

TEST_F(StoreTest, BalancesNeverGoNegative) {
    StoreRun run(saved);
    StoreManager::GiveProduct(kCoins, 50);
    Completions c;
    // 50 - 80 would give -30. The whole grant is refused, not cut down to reach 0.
    StoreManager::GiveProduct(kCoins, -80);
    EXPECT_EQ(StoreManager::GetBalance(kCoins), 50);
    EXPECT_TRUE(c.seen.empty()) << "a refused grant is no completion";
    EXPECT_TRUE(log.Contains("GiveProduct FAIL. Product: 'VIRTUAL_CURRENCY'"));

    // The product is added to this run's catalogue only. If the price were simply subtracted, the
    // balance would rise from 50 to 60.
    run.store().nonConsumableProducts.push_back({"item_99", CurrencyType::VIRTUAL, -10, ""});
    StoreManager::Buy("item_99");
    EXPECT_FALSE(StoreManager::IsPurchased("item_99"));
    EXPECT_EQ(StoreManager::GetBalance(kCoins), 50) << "a negative price pays nobody";
}

TEST_F(StoreTest, CoinPacksWaitForTheServiceAndTheLastRequestWins) {
    StoreRun run(saved);
    // 0.02 s rounds to one frame of 1/60 s, far short of the 0.1 s set-up. Spending it here keeps
    // the default item's grant out of the completions recorded below.
    run.Seconds(0.02f);  // the first frame gives the default item
    EXPECT_FALSE(StoreManager::IsInitialized());
    StoreManager::Buy(kPack1000);
    StoreManager::Buy(kPack5000);
    EXPECT_EQ(log.Count("BuyProductID FAIL. Not initialized."), 2);
    // There is a single waiting slot, so the second request replaces the first.
    EXPECT_EQ(StoreManager::waitProductIdToBuy, kPack5000);
    Completions c;
    // Covers the 0.1 s set-up, after which the waiting purchase starts by itself, and the 0.1 s
    // payment.
    run.Seconds(0.5f);
    ASSERT_TRUE(StoreManager::IsInitialized());
    EXPECT_TRUE(log.Contains("Purchasing product asychronously: '" + kPack5000 + "'"));
    // 5000 and not 6000: the request for the smaller pack is gone, not queued behind.
    EXPECT_EQ(StoreManager::GetBalance(kCoins), 5000) << "only the last request is bought";
    EXPECT_TRUE(log.Contains("Currency ID : VIRTUAL_CURRENCY Balance : 5000"));
    EXPECT_EQ(c.seen, (std::vector<std::pair<std::string, bool>>{{kPack5000, true}}));
    EXPECT_TRUE(StoreManager::waitProductIdToBuy.empty());
    EXPECT_EQ(StoreManager::CoinPackId(2000), "") << "no pack of other sizes";
}

TEST_F(StoreTest, CancelledFailedAndUnavailablePaymentsGiveNothing) {
    ServicesConfig cfg = StoreRun::Quick();
    // Outcomes are set per product id, so one run covers a cancelled, a declined and an
    // unavailable product.
    cfg.purchases.failures[kPack1000] = PurchaseFailureReason::UserCancelled;
    cfg.purchases.failures[kPack5000] = PurchaseFailureReason::PaymentDeclined;
    cfg.purchases.unavailable = {"com.brenmoor.tinder.vale.coin_pack_10000"};
    StoreRun run(saved, cfg);
    // Set-up must be over first; otherwise the requests would only be put in the waiting slot and
    // no payment would be tried.
    run.Seconds(0.3f);
    Completions c;
    for (int coins : {1000, 5000, 10000}) {
        StoreManager::Buy(StoreManager::CoinPackId(coins));
        run.Seconds(0.3f);
    }
    EXPECT_TRUE(log.Contains("OnPurchaseFailed: FAIL. Product: '" + kPack1000 + "', PurchaseFailureReason: UserCancelled"));
    EXPECT_TRUE(log.Contains("OnPurchaseFailed: FAIL. Product: '" + kPack5000 + "', PurchaseFailureReason: PaymentDeclined"));
    EXPECT_TRUE(log.Contains(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"));
    EXPECT_EQ(StoreManager::GetBalance(kCoins), 0);
    EXPECT_TRUE(c.seen.empty()) << "listeners hear nothing of a failed payment";
}

TEST_F(StoreTest, AnUnrecognisedPaymentStaysPendingAndAPaymentPaysOutOnce) {
    StoreRun run(saved);
    run.Seconds(0.3f);
    // Calls the purchase handler directly with handmade products, past the service, to control
    // exactly what it receives.
    Product unknown;
    unknown.definition.id = "com.other.product";
    Completions c;
    // The return value tells the service whether the purchase is finished. False keeps it pending,
    // though listeners still hear of the failure.
    EXPECT_FALSE(run.store().ProcessPurchase(unknown)) << "not answered complete: the money is not swallowed";
    EXPECT_TRUE(log.Contains("ProcessPurchase: FAIL. Unrecognized product: 'com.other.product'"));

    Product pack;
    pack.definition.id = kPack1000;
    pack.transactionID = "t-1";
    EXPECT_TRUE(run.store().ProcessPurchase(pack));
    // The same transaction arrives again, as happens when a service repeats a purchase it thinks
    // unanswered. It must be answered true to stop the repeats, without a second 1000 coins or a
    // second completion.
    EXPECT_TRUE(run.store().ProcessPurchase(pack)) << "a repeat is done with";
    EXPECT_EQ(StoreManager::GetBalance(kCoins), 1000) << "but pays nothing more";
    EXPECT_EQ(c.seen, (std::vector<std::pair<std::string, bool>>{{"com.other.product", false}, {kPack1000, true}}));
}

TEST_F(StoreTest, RemoveAdsIsSoldOnlyWhenConfiguredAndItsReceiptOwnsItAcrossRuns) {
    {
        // Each run sits in its own block, so it is torn down before the next one binds the saved
        // values and resets the clock.
        StoreRun run(saved);
        run.Seconds(0.3f);
        EXPECT_FALSE(StoreManager::isRemoveAd) << "off as the game ships";
        StoreManager::BuyRemoveAd();
        run.Seconds(0.3f);
        EXPECT_TRUE(log.Contains("BuyProductID: FAIL. Not purchasing product"));
        EXPECT_FALSE(StoreManager::IsPurchasedRemoveAd());
    }
    ServicesConfig cfg = StoreRun::Quick();
    cfg.purchases.removeAds = true;
    {
        StoreRun run(saved, cfg);
        run.Seconds(0.3f);
        EXPECT_TRUE(StoreManager::isRemoveAd);
        StoreManager::BuyRemoveAd();
        run.Seconds(0.3f);
        EXPECT_TRUE(log.Contains("Purchased ID : " + StoreManager::RemoveAdId()));
        EXPECT_TRUE(StoreManager::IsPurchasedRemoveAd());
    }
    // Clears the saved keys only. The receipts are in the data folder, so the next run can tell
    // the two sources of ownership apart.
    saved.DeleteAll();
    {
        StoreRun run(saved, cfg);
        EXPECT_FALSE(StoreManager::IsPurchasedRemoveAd()) << "no key, and no receipt before set-up";
        run.Seconds(0.3f);
        EXPECT_TRUE(StoreManager::IsPurchasedRemoveAd()) << "the service's receipt owns it";
        // The key is still unset: ownership was read from the receipt and not copied into the
        // saved values.
        EXPECT_EQ(saved.GetInt(StoreManager::RemoveAdId(), 0), 0);
    }
}

TEST_F(StoreTest, RestoreOnlyLogsOnAndroidAndRestoresOnApple) {
    {
        StoreRun run(saved);
        // No frame has run yet, so this meets a service that is not set up; the call after 0.3 s
        // gets as far as the platform check.
        StoreManager::Restore();
        EXPECT_TRUE(log.Contains("RestorePurchases FAIL. Not initialized."));
        run.Seconds(0.3f);
        StoreManager::Restore();
        EXPECT_TRUE(log.Contains("RestorePurchases FAIL. Not supported on this platform. Current = Android"));
    }
    ServicesConfig cfg = StoreRun::Quick();
    cfg.app.platform = "IPhonePlayer";
    cfg.purchases.removeAds = true;
    {
        StoreRun run(saved, cfg);
        run.Seconds(0.3f);
        StoreManager::BuyRemoveAd();
        run.Seconds(0.3f);
    }
    // Forgets the purchase on the game's side while its receipt stays, which is the state of a
    // game installed again.
    saved.DeleteAll();
    StoreRun run(saved, cfg);
    run.Seconds(0.3f);
    Completions c;
    PurchaseManager::RestorePurchase();
    EXPECT_TRUE(log.Contains("RestorePurchases started ..."));
    run.Seconds(0.3f);
    EXPECT_TRUE(log.Contains("RestorePurchases continuing: True. If no further messages, no purchases available to restore."));
    // Unlike simply owning a receipt, restoring sends the purchase through the handler again, so
    // the key is written and one completion is heard.
    EXPECT_EQ(saved.GetInt(StoreManager::RemoveAdId(), 0), 1) << "the restored purchase is processed again";
    EXPECT_EQ(c.seen, (std::vector<std::pair<std::string, bool>>{{StoreManager::RemoveAdId(), true}}));
    // The platform is a static value that outlives the run, so it is put back for the tests that
    // follow in the same process.
    Application::platform = "Android";
}

TEST_F(StoreTest, AFailedSetUpLeavesCoinsWorkingAndDefersRealMoney) {
    ServicesConfig cfg = StoreRun::Quick();
    cfg.purchases.initFailure = InitializationFailureReason::AppNotKnown;
    StoreRun run(saved, cfg);
    run.Seconds(0.3f);
    EXPECT_TRUE(log.Contains("OnInitializeFailed InitializationFailureReason:AppNotKnown"));
    EXPECT_FALSE(StoreManager::IsInitialized());
    StoreManager::GiveProduct(kCoins, 600);
    // Pays 500 of the 600 coins although set-up has failed, since coin purchases do not touch the
    // service.
    StoreManager::Buy("item_9");
    EXPECT_TRUE(StoreManager::IsPurchased("item_9"));
    StoreManager::Buy(kPack1000);
    // The request stays in the waiting slot instead of being dropped.
    EXPECT_EQ(StoreManager::waitProductIdToBuy, kPack1000);
}

TEST_F(StoreTest, TheCoinCounterHearsPurchasesAfterAReload) {
    StoreRun run(saved);
    run.Seconds(0.3f);
    ASSERT_TRUE(StoreManager::IsInitialized());
    // The scene of the next level: the service stays set up and reports it no more.
    run.engine.scene().ClearForLoad();
    // New controllers in an emptied scene, with the services left installed. As set-up is not
    // announced a second time, they must connect to purchases without waiting for that event.
    GameObject& root = run.engine.scene().CreateGameObject("Controllers");
    ShopBuilder::AddControllers(run.engine.scene(), root.transform());
    // Six frames let the new controllers start and hand out the default item before changes are
    // counted, so the 100 coins alone account for the one event.
    run.Seconds(0.1f);
    int changed = 0;
    EventSubscription s(PurchaseManager::OnCurrencyBalanceChanged, [&] { ++changed; });
    StoreManager::GiveProduct(kCoins, 100);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(StoreManager::IsPurchased("item_1")) << "the default item is given";
}

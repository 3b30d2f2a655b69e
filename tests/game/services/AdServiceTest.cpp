/*
 * Drives AdService against the simulated ad network and checks when ads show, what gets reported,
 * and how loading recovers from failure. A test builds an environment, sets the pacing counter or
 * the network's behaviour, then runs frames so that simulated time carries loads, shows and
 * callbacks forward. Results are read from three places: the recorded analytics events, the
 * network's own state and the service's fields. The pacing counter and the remove-ads flag are
 * static, so they outlive an environment and have to be set for each case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ServicesTestEnv.h"
#include "game/services/AdService.h"
#include "game/shop/StoreManager.h"
#include "platform/core/Application.h"
#include "platform/services/SimulatedAdNetwork.h"

namespace {
// Looked up on each call because every environment installs the services anew; don't keep the
// reference across environments.
SimulatedAdNetwork& Network() { return *Services::simulated().ads; }

// A service on the default network, set up and with both ads loaded.
struct AdEnv : ServicesEnv {
    explicit AdEnv(const ServicesConfig& c = {}) : ServicesEnv(c) {
        // The counter is static and still holds the previous test's value here. reports is a
        // member and so already listening, which means the events of the service's own start are
        // recorded too.
        AdService::timeCounterForInterstitial = 0.f;
        StoreManager::isRemoveAd = false;
        ads = &Add<AdService>("AdService");
        Seconds(1.f);
    }
    ~AdEnv() { StoreManager::isRemoveAd = false; }
    // Counts by event name and result alone, not by ad type.
    int InterstitialShows() const { return reports.Count("video_ads_started", "start"); }
    AdService* ads = nullptr;
    Reports reports;
};
}  // namespace

TEST(AdService, InterstitialOnlyWhenStrictlyMoreThanThirtySecondsOfGameTimePassed) {
    struct Case {
        float counter;
        bool shows;
    };
    // 30 s exactly must not show and 30.01 s must, which pins the comparison as strictly greater.
    for (const Case c : {Case{0.f, false}, Case{30.f, false}, Case{30.01f, true}, Case{31.f, true}}) {
        SCOPED_TRACE(c.counter);
        AdEnv env;
        ASSERT_TRUE(env.ads->IsInterstitialAvailable());
        // No frame runs between this line and the check, so the service compares exactly this
        // value.
        AdService::timeCounterForInterstitial = c.counter;
        env.ads->CheckToShowInterstitialAd();
        EXPECT_EQ(env.InterstitialShows(), c.shows ? 1 : 0);
        EXPECT_EQ(env.reports.Count("video_ads_available", c.shows ? "success" : "not_available"), 1);
        env.Frames(2);
        EXPECT_EQ(Network().isShowingFullScreen(), c.shows);
        env.Seconds(4.f);  // the ad plays out and the next one loads
        EXPECT_EQ(env.reports.Count("video_ads_watch", "watched"), c.shows ? 1 : 0);
        EXPECT_FALSE(env.ads->interstitialShown);
        if (!c.shows) continue;
        // A second try within 30 s of the first finds the counter restarted.
        ASSERT_TRUE(env.ads->IsInterstitialAvailable());
        // The counter restarted at the first show and only about 4 s have run since, well short of
        // 30, so the count of shows stays at 1.
        env.ads->CheckToShowInterstitialAd();
        EXPECT_EQ(env.InterstitialShows(), 1);
        EXPECT_EQ(env.reports.Count("video_ads_available", "not_available"), 1);
    }
}

TEST(AdService, PacingCounterRunsOnScaledTimeAndASecondCopyAddsNothing) {
    AdEnv env;
    // The copy a reload builds before its object goes: it must not count its frames too.
    env.Add<AdService>("AdService (reloaded)");
    AdService::timeCounterForInterstitial = 0.f;
    // One second at scale 1 gives 1, the next at scale 2 adds 2 to make 3, and the last at scale 0
    // adds nothing. The 0.05 tolerance is three frames. Had the copy counted as well, the first
    // reading would be near 2.
    env.Seconds(1.f);
    EXPECT_NEAR(AdService::timeCounterForInterstitial, 1.f, 0.05f);
    Time::SetTimeScale(2.f);
    env.Seconds(1.f);
    EXPECT_NEAR(AdService::timeCounterForInterstitial, 3.f, 0.05f) << "the sped-up battle runs it faster";
    Time::SetTimeScale(0.f);
    env.Seconds(1.f);
    EXPECT_NEAR(AdService::timeCounterForInterstitial, 3.f, 0.05f) << "a stopped clock stops it";
    Time::SetTimeScale(1.f);
    EXPECT_EQ(Network().loadRequests(Services::config().ads.interstitialAdUnitId), 1) << "the copy loads nothing";
}

TEST(AdService, CounterRestartsAtSdkStartAnInterstitialAndARewardedVideo) {
    AdService::timeCounterForInterstitial = 50.f;
    AdEnv env;
    EXPECT_LT(AdService::timeCounterForInterstitial, 1.f) << "the SDK's start";
    AdService::timeCounterForInterstitial = 50.f;
    env.ads->ShowVideoAd([](bool) {});
    EXPECT_EQ(AdService::timeCounterForInterstitial, 0.f) << "a rewarded video shown";
    AdService::timeCounterForInterstitial = 50.f;
    // Without a restart the counter could not fall below the 50 just set, so a value under 1 shows
    // that the reward reset it a second time, after the reset made at the show.
    env.Seconds(3.5f);  // the reward arrives with the end of the video
    EXPECT_LT(AdService::timeCounterForInterstitial, 1.f) << "its reward";
    AdService::timeCounterForInterstitial = 50.f;
    env.ads->CheckToShowInterstitialAd();
    EXPECT_EQ(AdService::timeCounterForInterstitial, 0.f) << "an interstitial shown";
}

TEST(AdService, FailedLoadsRetryAfterTwoFourEightSixteenThirtyTwoThenSixtyFourSeconds) {
    ServicesConfig c;
    // No interstitial load ever fills and each fails without loading time, so the gap between two
    // failures is the retry delay alone.
    c.ads.interstitial.fillRate = 0.0;
    c.ads.interstitial.loadSeconds = 0.0;
    c.ads.rewarded.loadFailures = 3;
    ServicesEnv env(c);
    std::vector<double> failedAt;
    // Subscribed before the service is added, so the very first failure is caught. That is why the
    // test uses ServicesEnv, as AdEnv would already have added the service.
    EventSubscription s = Services::Ads().Interstitial.OnAdLoadFailedEvent.Subscribe(
        [&](const std::string&, const AdError&) { failedAt.push_back(Network().now()); });
    AdService& ads = env.Add<AdService>("AdService");
    // Failures fall at about 0, 2, 6, 14, 30, 62, 126 and 190 s, so 200 s is just enough for the
    // eight that the seven gaps need. A tolerance of 0.11 allows two of these 0.05 s frames.
    env.Seconds(200.f, 0.05f);
    ASSERT_GE(failedAt.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(failedAt[i + 1] - failedAt[i], expected[i], 0.11) << "after failure " << i + 1;
    // The attempt count goes on rising after the delay stops growing at 64 s.
    EXPECT_EQ(ads.interstitialRetryAttempt, static_cast<int>(failedAt.size()));
    // The rewarded side failed three times, then loaded: its count starts over.
    EXPECT_EQ(ads.rewardRetryAttempt, 0);
    EXPECT_TRUE(AdService::IsVideoAvailable());
}

TEST(AdService, RemoveAdsProductsSuppressInterstitials) {
    enum class Owned { RemoveAd, RemoveInterstitial, StoreFlag };
    for (Owned o : {Owned::RemoveAd, Owned::RemoveInterstitial, Owned::StoreFlag}) {
        SCOPED_TRACE(static_cast<int>(o));
        AdEnv env;
        if (o == Owned::RemoveAd) env.store.SetInt(StoreManager::RemoveAdId(), 1);
        if (o == Owned::RemoveInterstitial)
            env.store.SetInt(Application::identifier + AdService::kRemoveInterstitialSuffix, 1);
        StoreManager::isRemoveAd = o == Owned::StoreFlag;
        // Well past the 30 s pacing limit, so only ownership or the flag can hold the ad back.
        AdService::timeCounterForInterstitial = 100.f;
        env.ads->CheckToShowInterstitialAd();
        env.Frames(2);
        EXPECT_FALSE(Network().isShowingFullScreen());
        EXPECT_EQ(env.InterstitialShows(), 0);
        // Owners are still reported as "not_available"; the store's flag stops before any report.
        EXPECT_EQ(env.reports.Count("video_ads_available", "not_available"), o == Owned::StoreFlag ? 0 : 1);
    }
}

TEST(AdService, RewardedCallbackRunsAtMostOnce) {
    enum class Net { Rewards, FailsToDisplay, ClosedEarly, LateAndTwice };
    struct Case {
        Net net;
        std::vector<bool> calls;  // what the callback received
        int closed;               // onClosed calls
    };
    // A reward calls back with true and a failed display with false. An early close skips the
    // callback and runs onClosed instead, so exactly one of the two runs, once, in each case.
    for (const Case& c : {Case{Net::Rewards, {true}, 0}, Case{Net::FailsToDisplay, {false}, 0},
                          Case{Net::ClosedEarly, {}, 1}, Case{Net::LateAndTwice, {true}, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.net));
        ServicesConfig cfg;
        cfg.ads.rewarded.displayFailures = c.net == Net::FailsToDisplay ? 1 : 0;
        cfg.ads.rewarded.earlyClose = c.net == Net::ClosedEarly;
        // The reward comes after the ad is hidden and the callbacks are doubled; the late reward
        // must not count as an early close, nor the repeat as a second reward.
        cfg.ads.duplicateCallbacks = cfg.ads.rewardAfterHidden = c.net == Net::LateAndTwice;
        AdEnv env(cfg);
        ASSERT_TRUE(AdService::IsVideoAvailable());
        std::vector<bool> calls;
        int closed = 0;
        env.ads->ShowVideoAd([&](bool r) { calls.push_back(r); }, [&] { ++closed; });
        // Long enough for the video to end and its replacement to load, which the last check
        // needs.
        env.Seconds(6.f);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(closed, c.closed);
        EXPECT_FALSE(env.ads->isRewardPending());
        EXPECT_TRUE(AdService::IsVideoAvailable()) << "reloaded after the show";
    }
}

TEST(AdService, SetUpOnceWhateverTheCalls) {
    AdEnv env;
    env.ads->Init();  // the store's call once it is ready
    env.ads->Init();
    env.Seconds(1.f);
    // AdEnv has already set the service up, so the single report and the single load per ad unit
    // belong to that first time; both Init calls above must add nothing.
    EXPECT_EQ(env.reports.Count("technical"), 1) << "one max_sdk_loaded";
    EXPECT_EQ(Network().loadRequests(Services::config().ads.interstitialAdUnitId), 1);
    EXPECT_EQ(Network().loadRequests(Services::config().ads.rewardedAdUnitId), 1);
}

TEST(AdService, DisabledServiceLoadsAndShowsNothing) {
    ServicesEnv off;
    AdService::timeCounterForInterstitial = 100.f;
    GameObject& go = off.engine.scene().CreateGameObject("Off");
    // The component is added to an inactive object so that enable is already false when activation
    // starts it.
    go.SetActive(false);
    AdService& disabled = go.AddComponent<AdService>();
    disabled.enable = false;
    go.SetActive(true);
    off.Seconds(1.f);
    EXPECT_FALSE(AdService::IsVideoAvailable());
    disabled.CheckToShowInterstitialAd();
    off.Frames(2);
    EXPECT_FALSE(Network().isShowingFullScreen());
    EXPECT_EQ(Network().loadRequests(Services::config().ads.interstitialAdUnitId), 0);
}

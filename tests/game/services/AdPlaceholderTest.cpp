/*
 * Drives the ad service inside a loaded game session, with a simulated ad network behind it. The
 * first test opens each kind of full-screen ad, checks that the game under it is silent, paused
 * and out of focus, and closes it early. The second reloads the scene while a video runs and
 * checks that the same service carries on with its counter and pending callback. The interstitial
 * counter is static, so the tests set it themselves.
 */
#include <gtest/gtest.h>

#include "SessionTestEnv.h"
#include "game/services/AdService.h"
#include "platform/core/Application.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/Text.h"

TEST(AdPlaceholder, AFullScreenAdCoversTheGameSilencesItAndTakesItsFocusUntilClosed) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        SessionEnv env;
        env.LoadToMenu();
        AudioSystem& audio = *env.engine.GetSystem<AudioSystem>();
        int focusLost = 0, paused = 0;
        // Only the loss of focus is counted here, and only the start of a pause below, so closing
        // the ad does not change either count.
        EventSubscription f = Application::focusChanged.Subscribe([&](bool v) { focusLost += v ? 0 : 1; });
        EventSubscription p = Application::pauseChanged.Subscribe([&](bool v) { paused += v ? 1 : 0; });
        AdService& ads = *AdService::Instance();
        std::vector<bool> rewards;
        if (rewarded) {
            ASSERT_TRUE(AdService::IsVideoAvailable());
            ads.ShowVideoAd([&](bool r) { rewards.push_back(r); });
        } else {
            // The counter is set directly instead of waiting out the pause between interstitials.
            AdService::timeCounterForInterstitial = 31.f;
            ads.CheckToShowInterstitialAd();
        }
        env.Frames(3);
        ASSERT_TRUE(env.Active("AdCanvas"));
        EXPECT_EQ(audio.masterVolume(), 0.f);
        EXPECT_EQ(focusLost, 1);
        EXPECT_EQ(paused, 1);
        const std::string countdown = env.Find("AdCountdown")->GetComponent<Text>()->text;
        EXPECT_EQ(countdown, rewarded ? "Reward in 3 s" : "Closes in 3 s");
        ASSERT_TRUE(env.Tap("AdClose"));
        env.Frames(2);
        EXPECT_FALSE(env.Active("AdCanvas"));
        EXPECT_EQ(audio.masterVolume(), 1.f);
        EXPECT_FALSE(Application::isPaused);
        EXPECT_TRUE(Application::hasFocus);
        // 4 s is longer than the 3 s countdown, so a late reward would have arrived by now. The
        // callback must not run at all, not even with false.
        env.Seconds(4.f);
        EXPECT_TRUE(rewards.empty()) << "closed before its end: no reward";
    }
}

TEST(AdService, OneServiceCounterRetriesAndPendingRewardAcrossSceneReloads) {
    SessionEnv env;
    env.LoadToMenu();
    AdService* serving = AdService::Instance();
    ASSERT_TRUE(serving);
    AdService::timeCounterForInterstitial = 10.f;
    std::vector<bool> rewards;
    serving->ShowVideoAd([&](bool r) { rewards.push_back(r); });
    // Set high again so that a value below 2 at the end can only come from a restart.
    AdService::timeCounterForInterstitial = 10.f;
    env.Load();  // the next level's scene, built while the video plays
    env.Seconds(2.f);
    EXPECT_EQ(AdService::Instance(), serving) << "the kept service still serves";
    EXPECT_EQ(env.scene().FindObjectsOfType<AdService>(true).size(), 1u) << "the reload's copy went";
    // This brings the total to 4 s, past the end of the video.
    env.Seconds(2.f);
    EXPECT_EQ(rewards, std::vector<bool>{true}) << "the reward reaches the caller once";
    EXPECT_LT(AdService::timeCounterForInterstitial, 2.f) << "and restarted the pacing";
    AdService::timeCounterForInterstitial = 10.f;
    env.Load();
    env.Seconds(1.f);
    // Two services counting side by side would have reached 12.
    EXPECT_NEAR(AdService::timeCounterForInterstitial, 11.f, 0.1f) << "one second counted once";
    EXPECT_EQ(Services::simulated().ads->loadRequests(Services::config().ads.interstitialAdUnitId), 1)
        << "no second set-up";
}

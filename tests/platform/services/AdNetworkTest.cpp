/*
 * Runs the simulated ad network against a real scene and checks which callbacks arrive and in what
 * order. The fixture's Start() builds the network and attaches an AdLog, which writes callbacks
 * and foreground notices into one list of strings. Run() moves network and engine forward
 * together, and Take() hands over what was logged since the last call. A test therefore repeats
 * the same steps: act, run long enough, compare the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/CoreTestEnv.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/services/SimulatedAdNetwork.h"

namespace {
const std::string kInter = "inter-1", kReward = "reward-1";

// Records every callback of both full-screen formats and the foreground notices.
struct AdLog : Component {
    SimulatedAdNetwork* net = nullptr;
    std::vector<std::string>* out = nullptr;
    AdLog(SimulatedAdNetwork* n, std::vector<std::string>* o) : net(n), out(o) {}
    void OnEnable() override {
        // Makes a handler that logs a fixed word after the ad's id. The trailing auto&&...
        // swallows further arguments, so one handler fits events with different signatures.
        auto name = [this](const char* what) { return [this, what](const std::string& id, auto&&...) { out->push_back(id + ":" + what); }; };
        // Both formats share the AdCallbacks base, so one loop subscribes to either. The reward
        // event exists for rewarded ads only and is added after the loop.
        for (AdCallbacks* cb : {static_cast<AdCallbacks*>(&net->Interstitial), static_cast<AdCallbacks*>(&net->Rewarded)}) {
            Listen(cb->OnAdLoadedEvent, name("loaded"));
            Listen(cb->OnAdLoadFailedEvent, [this](const std::string& id, const AdError& e) {
                out->push_back(id + ":loadfailed " + std::to_string(e.code));
            });
            Listen(cb->OnAdDisplayedEvent, name("displayed"));
            Listen(cb->OnAdDisplayFailedEvent, [this](const std::string& id, const AdError& e, const AdInfo&) {
                out->push_back(id + ":displayfailed " + std::to_string(e.code));
            });
            Listen(cb->OnAdClickedEvent, name("clicked"));
            Listen(cb->OnAdHiddenEvent, name("hidden"));
            Listen(cb->OnAdRevenuePaidEvent, name("revenue"));
        }
        Listen(net->Rewarded.OnAdReceivedRewardEvent, name("reward"));
        Listen(net->OnSdkInitializedEvent, [this] { out->push_back("initialised"); });
    }
    void OnApplicationFocus(bool f) override { out->push_back(f ? "focus" : "nofocus"); }
    void OnApplicationPause(bool p) override { out->push_back(p ? "pause" : "resume"); }
};

class AdNetwork : public ::testing::Test {
protected:
    // The network has to exist before the log, which subscribes to it. The key is set before
    // initialising, because a network without one never gets initialised. Pass init = false to
    // test the time before that.
    void Start(const AdsConfig& cfg, bool init = true) {
        net = std::make_unique<SimulatedAdNetwork>(cfg);
        log = &env.scene().CreateGameObject("ads").AddComponent<AdLog>(net.get(), &calls);
        net->SetSdkKey("key");
        if (init) {
            net->InitializeSdk();
            Run(cfg.initSeconds + 0.01);
        }
    }
    // Frames of 1/60 s for the network and the engine together.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            net->Tick(1.0 / 60);
            env.Frames(1);
        }
    }
    // Leaves an empty list behind, so the next comparison sees only newer events.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    CoreTestEnv env;
    std::unique_ptr<SimulatedAdNetwork> net;
    AdLog* log = nullptr;
    std::vector<std::string> calls;
};

TEST_F(AdNetwork, FillRateAndFirstLoadFailures) {
    struct Case {
        double fill;
        int failures;
        std::vector<std::string> expect;  // three loads in a row
    };
    const Case cases[] = {
        {1.0, 0, {"reward-1:loaded"}},
        {0.0, 0, {"reward-1:loadfailed 204", "reward-1:loadfailed 204", "reward-1:loadfailed 204"}},
        {1.0, 2, {"reward-1:loadfailed -1009", "reward-1:loadfailed -1009", "reward-1:loaded"}},
    };
    for (const Case& c : cases) {
        AdsConfig cfg;
        cfg.rewarded.fillRate = c.fill;
        cfg.rewarded.loadFailures = c.failures;
        Start(cfg);
        // Drops the initialisation notice, which is not part of the expected lists.
        Take();
        for (int i = 0; i < 3; ++i) {
            net->LoadRewardedAd(kReward);  // a load while one is ready is ignored
            // Waits a little longer than a load takes, so each load has finished before the next
            // one is asked for.
            Run(cfg.rewarded.loadSeconds + 0.05);
        }
        EXPECT_EQ(Take(), c.expect) << "fill " << c.fill << " failures " << c.failures;
        EXPECT_EQ(net->IsRewardedAdReady(kReward), c.expect.back() == "reward-1:loaded");
        // The old log still refers to the old network. It is destroyed, and a frame is run, before
        // the next Start() replaces that network.
        env.scene().Destroy(log->gameObject());
        env.Frames(1);
    }
}

TEST_F(AdNetwork, RewardedShowTakesTheForegroundAndRewardsBeforeHidden) {
    AdsConfig cfg;
    cfg.rewarded.click = true;
    Start(cfg);
    net->LoadRewardedAd(kReward);
    Run(1);
    Take();
    net->ShowRewardedAd(kReward, "get_bonus_coin");
    EXPECT_FALSE(net->IsRewardedAdReady(kReward)) << "a shown ad is used up";
    // Stops at 90 percent of the show to look at the state in the middle. The next Run adds 20
    // percent and so passes the end.
    Run(cfg.rewarded.showSeconds * 0.9);
    EXPECT_TRUE(net->isShowingFullScreen());
    EXPECT_FALSE(Application::hasFocus);
    Run(cfg.rewarded.showSeconds * 0.2);
    // The foreground notices enclose the ad's callbacks and mirror each other: focus goes before
    // the pause and comes back after the resume. The click is there only because the configuration
    // asks for it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"nofocus", "pause", "reward-1:displayed", "reward-1:revenue",
                                                "reward-1:clicked", "reward-1:reward", "reward-1:hidden", "resume",
                                                "focus"}));
    EXPECT_FALSE(net->isShowingFullScreen());
}

TEST_F(AdNetwork, EarlyCloseAndDisplayFailure) {
    AdsConfig cfg;
    cfg.rewarded.earlyClose = true;
    // Only the first interstitial show fails. The failure still uses up the loaded ad, as the
    // ready check below confirms.
    cfg.interstitial.displayFailures = 1;
    Start(cfg);
    net->LoadRewardedAd(kReward);
    net->LoadInterstitial(kInter);
    Run(1);
    Take();
    net->ShowInterstitial(kInter, "gameover");
    Run(0.1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"inter-1:displayfailed -4205"})) << "no foreground change either";
    EXPECT_FALSE(net->IsInterstitialReady(kInter));
    net->ShowRewardedAd(kReward, "skip_level");
    Run(cfg.rewarded.showSeconds * 0.5 + 0.05);
    // The ad closes about halfway through. Display and revenue are reported, but the reward is
    // missing, so a game must not take hidden as a sign that the reward was earned.
    EXPECT_EQ(Take(), (std::vector<std::string>{"nofocus", "pause", "reward-1:displayed", "reward-1:revenue",
                                                "reward-1:hidden", "resume", "focus"}));
    // The rewarded ad was used up by the show before and nothing was loaded since, so this show
    // fails with -24 and the app stays in the foreground.
    net->ShowRewardedAd(kReward, "skip_level");
    Run(0.1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"reward-1:displayfailed -24"}));
}

TEST_F(AdNetwork, BeforeInitialisationNothingLoads) {
    AdsConfig cfg;
    Start(cfg, false);
    net->LoadInterstitial(kInter);
    Run(1);
    // A load that comes too early is answered with a failure instead of being dropped silently, so
    // a caller waiting for a callback does not hang.
    EXPECT_EQ(Take(), (std::vector<std::string>{"inter-1:loadfailed -5601"}));
    SimulatedAdNetwork keyless(cfg);
    keyless.InitializeSdk();
    // One large step of 5 s gives the initialisation plenty of time, so the missing key is what
    // holds it back.
    keyless.Tick(5);
    EXPECT_FALSE(keyless.IsInitialized());
    net->InitializeSdk();
    Run(cfg.initSeconds + 0.05);
    net->InitializeSdk();  // a second initialisation answers again
    Run(0.05);
    EXPECT_EQ(Take(), (std::vector<std::string>{"initialised", "initialised"}));
}

TEST_F(AdNetwork, DuplicateAndLateCallbacksReachOnlyLiveListeners) {
    AdsConfig cfg;
    cfg.duplicateCallbacks = true;
    cfg.lateCallbackSeconds = 2;
    cfg.rewardAfterHidden = true;
    // Start() runs only until shortly after the initialisation. With callbacks held back by 2 s,
    // its notice arrives during the Run(3) below, together with those of the load.
    Start(cfg);
    net->LoadRewardedAd(kReward);
    Run(3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"initialised", "initialised", "reward-1:loaded", "reward-1:loaded"}));
    net->ShowRewardedAd(kReward, {});
    Run(cfg.rewarded.showSeconds + 0.5);
    // The app is back in the foreground before the late callbacks arrive.
    auto early = Take();
    // Guards the call to back(), which needs a list that is not empty.
    ASSERT_GE(early.size(), 2u);
    EXPECT_EQ(early.back(), "focus");
    EXPECT_EQ(std::count(early.begin(), early.end(), "reward-1:displayed"), 2);
    // Destroyed while callbacks are still due. The 3 s that follow are longer than the 2 s delay,
    // so a subscription left behind would show up in the list. The count of 0 checks that it was
    // removed, not merely silent.
    env.scene().Destroy(log->gameObject());
    env.Frames(1);
    Run(3);
    EXPECT_TRUE(Take().empty()) << "a destroyed listener hears nothing";
    EXPECT_EQ(net->Rewarded.OnAdReceivedRewardEvent.Count(), 0u);
}
}  // namespace

/*
 * Plays real battles to a win or a defeat and checks what the result screen pays, unlocks, offers
 * and loads next. ResultEnv ends the battle by emptying one army and running the battle check,
 * then hands the screen FakeVideos in place of a video network. FakeVideos answers nothing by
 * itself: a test calls the stored callbacks when, and as often, as it likes. The tests then tap
 * buttons, let time pass and read back the texts, the store and the number of scene loads.
 */
#include <functional>
#include <vector>

#include "ScreensTestEnv.h"
#include "game/combat/BattleController.h"
#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/shop/UIUnlockPopup.h"
#include "game/shop/VideoController.h"
#include "game/ui/IncentivePopUp.h"
#include "game/ui/UIGameOver.h"
#include "platform/ui/Text.h"

namespace {
// Videos on demand: each request is kept so the test decides when (and how
// often) the network answers.
struct FakeVideos {
    bool available = true;
    std::vector<std::function<void(bool)>> rewards;
    std::vector<std::function<void()>> closes;
    // Both functions capture this, so the object must stay in place for as long as the screen may
    // call them. Availability is read at each call, and rewards[i] and closes[i] belong to the
    // same request.
    UIGameOver::VideoAds ads() {
        return {[this] { return available; },
                [this](std::function<void(bool)> r, std::function<void()> c) {
                    rewards.push_back(std::move(r));
                    closes.push_back(std::move(c));
                }};
    }
};

struct ResultEnv : ScreensTestEnv {
    FakeVideos videos;
    // Menu -> Play -> one unit -> Go -> the battle ends -> 1 s -> the result screen.
    void PlayTo(bool win) {
        LoadToMenu();
        Tap("Play");
        AddPlayerUnit({0.f, 0.f, -20.f});
        Frames(2);
        Tap("Go");
        BattleController& b = *Controller::self()->battleController();
        if (win)
            players().opponentPlayerViews.clear();
        else
            players().selfPlayers.clear();
        b.CheckBattleOver();
        Seconds(1.1f);
        // The functions are set on this scene's screen, so this has to come after the load and
        // before any video button is tapped.
        over().videoAds = videos.ads();
    }
    // Looked up on each call rather than kept, because a reload replaces the scene. It needs a
    // loaded scene.
    UIGameOver& over() { return *uiController().gameOverUI->GetComponent<UIGameOver>(); }
    // The name must exist in the scene and carry a Text, as neither is checked.
    std::string TextOf(const std::string& name) { return Find(name)->GetComponent<Text>()->text; }
    int Coins() { return store.GetInt("VIRTUAL_CURRENCY", 0); }
};
}  // namespace

TEST(ResultScreen, WinPaysOneHundredShowsNextAfterThreeSecondsAndNextLoadsTheNextLevel) {
    ResultEnv env;
    env.PlayTo(true);
    ASSERT_TRUE(env.Active("GameOver"));
    EXPECT_TRUE(env.Active("WinPanel"));
    EXPECT_FALSE(env.Active("FailPanel"));
    EXPECT_EQ(env.TextOf("Amount"), "+100");
    EXPECT_FALSE(env.Active("Next"));
    // PlayTo stops about 0.1 s after the screen opens, so this reaches 2.9 s with Next still
    // hidden, and the 0.3 s below reaches 3.2 s, past the three-second wait.
    env.Seconds(2.8f);
    EXPECT_FALSE(env.Active("Next"));
    env.Seconds(0.3f);
    ASSERT_TRUE(env.Active("Next"));
    EXPECT_EQ(env.over().nextButtonText->text, "Lose It");
    EXPECT_EQ(env.TextOf("Percent"), "34%");
    // The store begins empty, so this is the share a single win adds. It is kept as a fraction and
    // shown as a percentage.
    EXPECT_FLOAT_EQ(env.store.GetFloat("key_progress"), 0.34f);

    env.Tap("Next");
    env.Tap("Next");  // a double tap
    env.Seconds(0.5f);
    EXPECT_EQ(env.Coins(), 100);
    env.Seconds(2.f);
    // One load brought up the menu and one came from Next. A third would mean the double tap had
    // started another.
    EXPECT_EQ(env.engine.sceneManager().loadCount(), 2);
    EXPECT_EQ(env.store.GetInt("key_level"), 1);
    EXPECT_EQ(env.Coins(), 100) << "the coins of a result are paid once";
    EXPECT_STREQ(GlobalData::PhaseName(), "menu");
}

TEST(ResultScreen, TripleVideoPaysThreeHundredOnceWhateverTheNetworkSends) {
    ResultEnv env;
    env.PlayTo(true);
    env.Tap("TripleCoins");
    env.Tap("TripleCoins");  // locked while the video plays
    ASSERT_EQ(env.videos.rewards.size(), 1u);
    env.videos.rewards[0](true);
    // A refusal after the reward must not take the tripled amount back.
    env.videos.rewards[0](false);  // a duplicate callback
    env.videos.closes[0]();
    EXPECT_EQ(env.TextOf("Amount"), "+300");
    EXPECT_TRUE(env.Active("Next")) << "Continue shows at once after the video";
    EXPECT_EQ(env.over().nextButtonText->text, "Continue");
    EXPECT_FALSE(env.Active("TripleCoins"));
    env.Tap("Next");
    env.Seconds(3.f);
    EXPECT_EQ(env.Coins(), 300);
    // The test still holds the callback of a screen that went with the old scene. Calling it must
    // pay nothing more.
    env.videos.rewards[0](true);  // late, after the reload
    EXPECT_EQ(env.Coins(), 300);
}

TEST(ResultScreen, AVideoClosedEarlyReleasesTheButtons) {
    ResultEnv env;
    env.PlayTo(true);
    env.Tap("TripleCoins");
    ASSERT_EQ(env.videos.closes.size(), 1u);
    env.videos.closes[0]();  // closed without the reward
    // This flag is the lock that ignores further presses. If closing left it set, the second tap
    // below would ask for no video.
    EXPECT_FALSE(env.over().m_IsButtonPressed);
    env.Tap("TripleCoins");
    EXPECT_EQ(env.videos.rewards.size(), 2u) << "the video can be asked for again";
    EXPECT_EQ(env.TextOf("Amount"), "+100");
}

TEST(ResultScreen, ProgressUnlocksTheNextUnitEveryThirdWin) {
    ResultEnv env;
    // Two wins' worth of progress: 0.68 + 0.34 = 1.02 passes the full mark, so this win unlocks a
    // unit.
    env.store.SetFloat("key_progress", 0.68f);
    env.PlayTo(true);
    DeployController& deploy = *Controller::self()->deployController();
    EXPECT_FALSE(deploy.IsLocked(1)) << "the third win unlocks the Clubber";
    // Progress starts again from zero and the surplus 0.02 is dropped. The default of -1 tells a
    // stored zero from a missing key.
    EXPECT_FLOAT_EQ(env.store.GetFloat("key_progress", -1.f), 0.f);
    EXPECT_EQ(env.TextOf("Percent"), "100%");
    env.Seconds(1.5f);
    EXPECT_TRUE(env.Active("NewUnit"));
    // The new unit poses in the preview, and 2 s later the popup presents it.
    VideoController& video = *Controller::self()->videoController();
    EXPECT_TRUE(video.chars[1] && video.chars[1]->activeSelf());
    UIUnlockPopup& popup = *env.over().unlockPopup;
    EXPECT_FALSE(popup.IsOpen());
    env.Seconds(2.5f);
    ASSERT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.titleTextValue->text, deploy.button(1)->unitDisplayName);
    EXPECT_EQ(popup.detailsTextValue->text, "Congratulation!\nYou've unlocked a new unit!");
    EXPECT_EQ(popup.submitTextValue->text, "Great");
    env.Tap("UnlockGreat");
    env.Seconds(0.6f);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_TRUE(env.Active("Next")) << "the way on is still there";
}

// With every unit that progress unlocks owned there is no next unit: the
// first button is not unlocked again every third win.
TEST(ResultScreen, NoNextUnitWhenEveryProgressUnitIsOwned) {
    ResultEnv env;
    // Written before the scene loads, so the units already count as owned when the battle is
    // played.
    for (int i = 1; i <= 14; ++i) env.store.SetInt("item_" + std::to_string(i), 1);
    env.store.SetFloat("key_progress", 0.68f);
    env.PlayTo(true);
    EXPECT_FALSE(env.Active("NextUnit"));
    // With nothing left to unlock, the win adds no progress.
    EXPECT_FLOAT_EQ(env.store.GetFloat("key_progress", -1.f), 0.68f);
    EXPECT_EQ(env.store.GetInt("item_1"), 1);
}

TEST(ResultScreen, RetryKeepsTheLevelAndSkipByVideoPassesIt) {
    struct Case {
        const char* button;
        int levelAfter;
        bool retryMemory;
    };
    for (const Case& c : {Case{"Retry", 0, true}, Case{"Skip", 1, false}}) {
        // A new environment for each case also resets the static isLevelRetry, so the Retry case
        // can't leak into Skip.
        ResultEnv env;
        env.PlayTo(false);
        ASSERT_TRUE(env.Active("FailPanel")) << c.button;
        EXPECT_TRUE(env.over().HasWayOn());
        env.Tap(c.button);
        env.Tap(c.button);
        // A case that asked for no video passes over this block. Where one was asked for, the
        // reward is sent twice and must still move on by only one level.
        if (!env.videos.rewards.empty()) {
            EXPECT_EQ(env.videos.rewards.size(), 1u) << "one video per press";
            env.videos.rewards[0](true);
            env.videos.rewards[0](true);
        }
        EXPECT_EQ(LevelController::isLevelRetry, c.retryMemory) << c.button;
        env.Seconds(2.5f);
        EXPECT_EQ(env.engine.sceneManager().loadCount(), 2) << c.button;
        EXPECT_EQ(env.store.GetInt("key_level"), c.levelAfter) << c.button;
        EXPECT_EQ(env.Coins(), 0) << c.button;
    }
}

TEST(ResultScreen, NoVideoLeavesSkipUsable) {
    ResultEnv env;
    env.videos.available = false;
    env.PlayTo(false);
    env.Tap("Skip");
    env.Seconds(0.6f);
    ASSERT_TRUE(IncentivePopUp::Instance() && IncentivePopUp::Instance()->IsOpen());
    EXPECT_EQ(IncentivePopUp::Instance()->titleText->text, "Warning!");
    // The lock stays held while the warning is open and is released only after OK.
    EXPECT_TRUE(env.over().m_IsButtonPressed);
    ASSERT_TRUE(env.Tap("OK"));
    env.Seconds(1.f);
    EXPECT_FALSE(env.over().m_IsButtonPressed) << "the warning's OK gives the buttons back";
    EXPECT_TRUE(env.over().HasWayOn());
    // Only the first load has happened: without a video, Skip neither reloads the scene nor passes
    // the level.
    EXPECT_EQ(env.engine.sceneManager().loadCount(), 1);
}

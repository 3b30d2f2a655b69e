/*
 * Covers the game phases, the scene change behind a fade, and two small helpers. GlobalData holds
 * the phase in static flags that outlive a scene, so loading has to reset them, while the
 * Controller registry goes with its scene and is replaced. Navigation survives loads, refuses a
 * second one while the first is running, and queues fades so that each callback runs under a
 * covered screen. The tests drive frames or seconds by hand and read the load count, the flags and
 * the panel's alpha.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../GameTestEnv.h"
#include "game/flow/Controller.h"
#include "game/flow/GameController.h"
#include "game/flow/Navigation.h"

namespace {
TEST(Phases, SceneStartsInMenuAndPlayEntersDrawing) {
    GameTestEnv env;
    GlobalData::isInGameOver = true;  // left over from the last level
    env.Load();
    env.Frames(1);
    EXPECT_STREQ(GlobalData::PhaseName(), "menu");
    ASSERT_NE(Controller::self(), nullptr);
    GameController* gc = Controller::self()->gameController();
    ASSERT_NE(gc, nullptr);
    gc->DoPlay();
    EXPECT_STREQ(GlobalData::PhaseName(), "pregame");
    // Play must start the level clock at the full drawing time.
    EXPECT_EQ(gc->levelTime, gc->drawingStageTime);
}

TEST(Phases, ReloadResetsPhaseFlagsKeepsCastleFlagAndHandsOverTheRegistry) {
    GameTestEnv env;
    env.Load();
    env.Frames(1);
    // Held as a Ref, which turns false once its object is destroyed; a plain pointer would dangle
    // after the reload.
    Ref<Controller> first(Controller::self());
    first->gameController()->DoPlay();
    GlobalData::isInPlayerCastleLevel = true;
    Navigation::Instance()->LoadScene(Scenes::GamePlay, 0.f);
    env.Seconds(1.f);
    // The first Load counts as well, so one reload makes 2.
    EXPECT_EQ(env.engine.sceneManager().loadCount(), 2);
    EXPECT_NE(Controller::self(), nullptr);
    EXPECT_FALSE(first) << "the old registry went with its scene";
    EXPECT_STREQ(GlobalData::PhaseName(), "menu");
    EXPECT_TRUE(GlobalData::isInPlayerCastleLevel);
}

TEST(Navigation, SecondLoadRequestIsIgnoredUntilTheSceneReportsLoaded) {
    GameTestEnv env;
    env.Load();
    env.Seconds(1.f);  // the start-up fade-out has ended
    int started = 0, finished = 0;
    EventSubscription a(Navigation::OnSceneLoadStarted, [&] { ++started; });
    EventSubscription b(Navigation::OnSceneLoadFinished, [&] { ++finished; });
    Navigation* nav = Navigation::Instance();
    nav->LoadScene(Scenes::GamePlay, 0.f);
    // Asked for while the first request is pending, so it must be dropped and not queued: the
    // count below rises by one only.
    nav->LoadScene(Scenes::GamePlay, 0.f);
    EXPECT_TRUE(nav->isInLoading);
    env.Seconds(2.f);
    EXPECT_EQ(env.engine.sceneManager().loadCount(), 2);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(nav->isClicked);
    EXPECT_FALSE(nav->isInLoading);
    EXPECT_EQ(Navigation::Instance(), nav) << "the navigator survives the load";
    // The guard must open again once loading is done; a third load proves it.
    nav->LoadScene(Scenes::GamePlay, 0.f);
    EXPECT_TRUE(nav->isClicked);
    env.Seconds(2.f);
    EXPECT_EQ(env.engine.sceneManager().loadCount(), 3) << nav->panelAlpha();
}

TEST(Navigation, FadeRunsOnRealTimeEvenWhenGameTimeStops) {
    GameTestEnv env;
    env.Load();
    env.Frames(1);
    // Game time stands still from here on, so a fade that used scaled time would never reach the
    // load.
    Time::SetTimeScale(0.f);
    Navigation::Instance()->LoadScene(Scenes::GamePlay, 0.f);
    env.Seconds(2.f);
    EXPECT_EQ(env.engine.sceneManager().loadCount(), 2);
}

TEST(Navigation, QueuedFadesRunOneAfterAnotherInOrder) {
    GameTestEnv env;
    env.Load();
    env.Frames(1);
    Navigation* nav = Navigation::Instance();
    std::vector<int> ran;
    std::vector<float> alphaAtRun;
    for (int i = 1; i <= 3; ++i)
        nav->FadeInOut([&, i] {
            ran.push_back(i);
            alphaAtRun.push_back(nav->panelAlpha());
        });
    // The first fade starts at once and does not wait in the queue; the other two do.
    EXPECT_EQ(nav->fadeInOutTasks.size(), 2u);
    env.Seconds(0.7f);
    EXPECT_EQ(ran, std::vector<int>{1}) << "the second waits for the first fade-out";
    env.Seconds(0.6f);
    // After 1.3 seconds in all, still only the first action has run, since its fade-out has to end
    // before the next fade begins.
    EXPECT_EQ(ran, std::vector<int>{1});
    env.Seconds(4.f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    for (float a : alphaAtRun) EXPECT_EQ(a, 1.f) << "each action runs fully covered";
    EXPECT_FALSE(nav->IsFadeInOutBusy);
    nav->FadeInOut(nullptr);  // an absent callback is allowed
    env.Seconds(2.f);
    EXPECT_FALSE(nav->IsFadeInOutBusy);
}

TEST(GameController, TimeInSecondsIsTruncated) {
    using namespace std::chrono;
    // Read once and used for both ends, so the differences are exact and do not depend on how fast
    // the test runs.
    auto now = system_clock::now();
    // 2900 ms is 2.9 seconds and gives 2; rounding would give 3.
    EXPECT_EQ(GameController::GetTimeInSecounds(now - milliseconds(2900), now), 2);
    EXPECT_EQ(GameController::GetTimeInSecounds(now - milliseconds(999), now), 0);
    EXPECT_EQ(GameController::GetTimeInSecounds(now - seconds(61), now), 61);
}

TEST(GlobalData, RewardUnitFlagLivesInTheStore) {
    GameTestEnv env;
    EXPECT_FALSE(GlobalData::IsToGiveRewardUnit());
    // Only a stored 1 counts as true; another non-zero value does not.
    env.store.SetInt("isToGiveRewardUnit", 2);
    EXPECT_FALSE(GlobalData::IsToGiveRewardUnit());
    env.store.SetInt("isToGiveRewardUnit", 1);
    EXPECT_TRUE(GlobalData::IsToGiveRewardUnit());
    GlobalData::SetIsToGiveRewardUnit(false);
    // The default of -1 tells a stored 0 from a key that was removed.
    EXPECT_EQ(env.store.GetInt("isToGiveRewardUnit", -1), 0);
}
}  // namespace

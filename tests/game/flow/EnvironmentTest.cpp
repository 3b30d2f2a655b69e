/*
 * Covers which environment is chosen, when it moves on and what a spawned one hands over. The
 * current index lives in Prefs under KEY_ENVIRONMENT, so tests set it there before the scene
 * starts or between steps. It advances at levels divisible by five, wraps after the last of four
 * environments and then raises the cycle count. LevelController reaches the same rule when a level
 * is passed or skipped.
 */
#include <gtest/gtest.h>

#include "game/ContentTestEnv.h"
#include "game/flow/AddressableController.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/EnvironmentView.h"
#include "game/flow/LevelController.h"

TEST(Environments, CycleEveryFifthLevelAndWrapAfterTheFourth) {
    ContentTestEnv env;
    env.Start();
    EnvironmentController* ec = env.registry().environmentController();
    ASSERT_NE(ec, nullptr);
    ASSERT_EQ(ec->TotalEnvironmentCount(), 4);
    LogCapture log;
    struct Step {
        // Levels 7 and 12 are no multiples of five and change nothing. Level 20 moves from index 3
        // back to 0 and makes the cycle 1; level 25 then goes to 1 within that cycle.
        int level, environment, cycle;
    } steps[] = {{5, 1, 0}, {7, 1, 0}, {10, 2, 0}, {12, 2, 0}, {15, 3, 0}, {20, 0, 1}, {25, 1, 1}, {40, 0, 2}};
    // From level 25 the environment goes on from wherever it stands.
    for (const Step& s : steps) {
        // Skips the levels between by placing the store on the last environment, so that level 40
        // has to wrap again and gives cycle 2.
        if (s.level == 40) Prefs::SetInt(EnvironmentController::KEY_ENVIRONMENT, 3);
        ec->SetNextEnvironmentIndex(s.level);
        EXPECT_EQ(EnvironmentController::GetCurrentEnvironmentIndex(), s.environment) << "level " << s.level;
        EXPECT_EQ(EnvironmentController::EnvironmentCycle(), s.cycle) << "level " << s.level;
    }
    // One line for each wrap, at levels 20 and 40; the other steps must not log it.
    EXPECT_EQ(log.Count("EnvironmentCycle updated: : : : : "), 2);
    EXPECT_TRUE(log.Contains("EnvironmentCycle updated: : : : : 1"));
    EXPECT_TRUE(log.Contains("EnvironmentCycle updated: : : : : 2"));
}

TEST(Environments, UnlockingLevelsMovesTheEnvironmentOnlyAtMultiplesOfFive) {
    ContentTestEnv env;
    env.Start();
    LevelController* lc = env.registry().levelController();
    // One below a multiple of five, so the next unlock reaches 5 and moves the environment while
    // the one after, to 6, does not.
    LevelController::SetCurrentLevelIndex(4);
    // The first argument says the level was skipped, the second that it was won; either one is
    // enough to unlock the next.
    lc->CheckUnlockLevel(false, true);
    EXPECT_EQ(LevelController::GetCurrentLevelIndex(), 5);
    EXPECT_EQ(EnvironmentController::GetCurrentEnvironmentIndex(), 1);
    lc->CheckUnlockLevel(false, true);
    EXPECT_EQ(LevelController::GetCurrentLevelIndex(), 6);
    EXPECT_EQ(EnvironmentController::GetCurrentEnvironmentIndex(), 1);
    lc->CheckUnlockLevel(false, false);  // a loss without a skip
    EXPECT_EQ(LevelController::GetCurrentLevelIndex(), 6);
    lc->CheckUnlockLevel(true, false);  // a skip counts as passed
    EXPECT_EQ(LevelController::GetCurrentLevelIndex(), 7);
}

TEST(Environments, SpawnNamesTheInstanceAndNightGetsTheNightColour) {
    // Each index gets its own environment and scene, so no state carries over from one spawn to
    // the next.
    for (int index : {0, 1, 2, 3}) {
        SCOPED_TRACE(index);
        ContentTestEnv env;
        Prefs::SetInt(EnvironmentController::KEY_ENVIRONMENT, index);
        int loaded = 0;
        EventSubscription s(AddressableController::OnEnvironmentIsLoaded, [&] { ++loaded; });
        env.Start();
        ASSERT_TRUE(env.FramesUntil([&] { return loaded > 0; }));
        EnvironmentController* ec = env.registry().environmentController();
        ASSERT_TRUE(ec->m_currentEnvironment);
        EXPECT_EQ(ec->m_currentEnvironment->gameObject().name, "Environment_" + std::to_string(index));
        EXPECT_EQ(ec->m_currentEnvironment->night, index == 3);
        // The camera colour has to follow the night flag, which only index 3 sets.
        EXPECT_EQ(ec->currentCameraColor, index == 3 ? ec->cameraNightColor : ec->cameraDayColor);
        EXPECT_TRUE(ec->navMeshSurface);  // handed over by the environment's view
        EXPECT_EQ(loaded, 1);
    }
}

// A saved index beyond the list (a shortened list, a hand-edited store) wraps
// into it, with a line naming the key and the value, instead of a battlefield
// without ground.
TEST(Environments, ASavedIndexBeyondTheListWrapsIntoIt) {
    // One value lies above the range and one below zero, where a plain remainder in C++ would stay
    // negative.
    for (int stored : {9, -3}) {
        SCOPED_TRACE(stored);
        ContentTestEnv env;
        Prefs::SetInt(EnvironmentController::KEY_ENVIRONMENT, stored);
        LogCapture log;
        int envLoaded = 0, levelLoaded = 0;
        EventSubscription a(AddressableController::OnEnvironmentIsLoaded, [&] { ++envLoaded; });
        EventSubscription b(AddressableController::OnLevelIsLoaded, [&] { ++levelLoaded; });
        env.Start();
        // The two events are awaited together, since no order between them is assumed.
        ASSERT_TRUE(env.FramesUntil([&] { return levelLoaded > 0 && envLoaded > 0; }));
        const int wrapped = 1;  // 9 is 2 x 4 + 1, -3 is 4 - 3
        EnvironmentController* ec = env.registry().environmentController();
        ASSERT_TRUE(ec->m_currentEnvironment);
        EXPECT_EQ(ec->m_currentEnvironment->gameObject().name, "Environment_" + std::to_string(wrapped));
        EXPECT_EQ(EnvironmentController::GetCurrentEnvironmentIndex(), wrapped);
        // Exactly one line, although the spawn and the getter above have both read the index by
        // now.
        EXPECT_EQ(log.Count("saved value key_environment = " + std::to_string(stored) +
                            " cannot be used; read as " + std::to_string(wrapped)), 1);
        // The next change goes on from the wrapped index.
        ec->SetNextEnvironmentIndex(5);
        // Level 5 is a multiple of five, so index 1 becomes 2.
        EXPECT_EQ(EnvironmentController::GetCurrentEnvironmentIndex(), wrapped + 1);
    }
}

/*
 * Checks which level is played for a saved level index, and the arithmetic behind stars and
 * progress. While the index lies inside the list the level at that place is played; beyond it a
 * random one is drawn and remembered in the static lastLevelIndex, which a retry uses again. Each
 * round sets the statics first and then calls Play, which reloads the scene and returns its new
 * controller.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/ContentTestEnv.h"
#include "game/flow/AddressableController.h"
#include "game/flow/LevelController.h"
#include "platform/core/Random.h"

namespace {
// The scene with only the first 20 authored levels listed.
struct TwentyLevels {
    TwentyLevels() {
        env.Start([](Scene&, GameObject& root) {
            auto* lc = root.transform().Find("LevelController")->gameObject().GetComponent<LevelController>();
            // Cut inside the Start callback, so the short list is in place before loading; a later
            // check of m_TotalLevelCount shows that it also holds after a reload.
            lc->m_LevelAssetReferences.resize(20);
        });
    }
    // Reloads the scene and waits for its level.
    LevelController& Play() {
        int spawned = 0;
        EventSubscription s(AddressableController::OnLevelIsLoaded, [&] { ++spawned; });
        env.Reload();
        EXPECT_TRUE(env.FramesUntil([&] { return spawned > 0; }));
        return *env.registry().levelController();
    }
    ContentTestEnv env;
};
}  // namespace

TEST(LevelChoice, AuthoredThenRandomWithRetryAndSkip) {
    // A fixed seed makes the random draws the same on each run.
    Random::InitState(7);
    TwentyLevels t;
    // 19 is the last index of a list of 20, and its name counts from 1: "level_20".
    LevelController::SetCurrentLevelIndex(19);
    LevelController* lc = &t.Play();
    EXPECT_EQ(lc->currentLevelName, "level_20");
    EXPECT_FALSE(lc->isPlayingRandomLevel);
    EXPECT_EQ(lc->m_TotalLevelCount, 20);

    // The first index past the list, where random choice begins.
    LevelController::SetCurrentLevelIndex(20);
    lc = &t.Play();
    EXPECT_TRUE(lc->isPlayingRandomLevel);
    const std::string randomName = lc->currentLevelName;
    const int randomIndex = LevelController::lastLevelIndex;
    EXPECT_EQ(randomName, "level_" + std::to_string(randomIndex + 1));
    EXPECT_GE(randomIndex, 0);
    EXPECT_LT(randomIndex, 20);

    // Lost, then Retry (twice): the same level, reported as not random.
    for (int retry = 0; retry < 2; ++retry) {
        LevelController::isLevelRetry = true;
        lc = &t.Play();
        EXPECT_EQ(lc->currentLevelName, randomName);
        EXPECT_FALSE(lc->isPlayingRandomLevel);
        EXPECT_FALSE(LevelController::isLevelRetry);  // used up
    }

    // Lost, then skipped: the skip clears the mark and a random level follows.
    LevelController::isLevelRetry = true;
    lc->CheckUnlockLevel(true, false);
    LevelController::isLevelRetry = false;
    // The index still grows past the end of the list, from 20 to 21.
    EXPECT_EQ(LevelController::GetCurrentLevelIndex(), 21);
    lc = &t.Play();
    EXPECT_TRUE(lc->isPlayingRandomLevel);
}

TEST(LevelChoice, BadIndexOrReferenceSpawnsNothing) {
    TwentyLevels t;
    LevelController& lc = *t.env.registry().levelController();
    LogCapture log;
    // Sets the limit directly: 19 is the last index allowed, so -1 and 20 are the nearest ones
    // outside.
    lc.m_TotalLevelCount = 20;
    lc.Spawn(-1);
    lc.Spawn(20);
    lc.m_LevelAssetReferences[3] = AssetReference("");
    lc.Spawn(3);
    // Rejected indices and an empty reference must not count as requests.
    EXPECT_EQ(lc.spawnRequests(), 0);
    EXPECT_TRUE(log.Contains("level index 20 is outside the level list (20 levels)"));
    EXPECT_TRUE(log.Contains("(empty reference): /: level list entry 3 is not a valid reference"));
}

TEST(LevelNumbers, StarsProgressAndDrawingProgress) {
    struct StarCase {
        int now, before, stars;
    } stars[] = {{6, 10, 3}, {5, 10, 2}, {3, 10, 2}, {2, 10, 1}, {0, 10, 1}, {10, 10, 3}, {0, 0, 1}, {1, 1, 3}};
    for (const StarCase& c : stars)
        EXPECT_EQ(LevelController::LevelStar(c.now, c.before), c.stars) << c.now << "/" << c.before;

    // 7 of 12 is 58.33 percent, cut to 58.
    EXPECT_EQ(LevelController::CalculateDrawingStageProgress(7, 12), 58);
    EXPECT_EQ(LevelController::CalculateDrawingStageProgress(12, 12), 100);
    EXPECT_EQ(LevelController::CalculateDrawingStageProgress(3, 0), 0);

    LevelController lc;
    lc.opponentPlayersBeforeGame = 0;
    // No opponents at the start means no progress, not a division by zero.
    EXPECT_EQ(lc.CalculateLevelProgress(0), 0);
    lc.opponentPlayersBeforeGame = 7;
    EXPECT_EQ(lc.CalculateLevelProgress(4), 42);  // 3 of 7 killed, truncated
    EXPECT_EQ(lc.CalculateLevelProgress(0), 100);
    lc.playersBeforeGame = 10;
    EXPECT_EQ(lc.CalculateLevelStar(5), 2);
}

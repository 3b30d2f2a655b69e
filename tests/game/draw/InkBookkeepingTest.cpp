/*
 * Drives the drawing stage with seeded random actions and checks the ink accounts after each one.
 * A step taps a button, draws a stroke, undoes, clears or grants a video reward, and
 * ExpectBooksBalance then compares the units on the field with the ink counted by the buttons, by
 * the draw controller and by the stroke list. This looks for orders of actions that the
 * hand-written tests do not try.
 */
#include <gtest/gtest.h>

#include <random>

#include "DrawTestEnv.h"

namespace {
// After any sequence of taps, strokes, undos and clears, the units on the
// field are the ink used, per type and in total, and no budget is exceeded.
void ExpectBooksBalance(DrawTestEnv& env, const std::string& where) {
    int total = 0;
    for (auto& ref : env.deploy().deployButtons) {
        DeployButtonView& b = *ref;
        EXPECT_EQ(env.UnitsOf(b.unitType), b.GetUsedInk()) << where << ": " << UnitTypeName(b.unitType);
        EXPECT_LE(b.GetUsedInk(), b.GetMaxInk()) << where << ": " << UnitTypeName(b.unitType);
        EXPECT_GE(b.GetCurrentInk(), 0) << where;
        total += b.GetUsedInk();
    }
    EXPECT_EQ(total, env.draw().totalInkUsed) << where;
    EXPECT_EQ(static_cast<int>(env.players().selfPlayers.size()), env.draw().totalInkUsed) << where;
    EXPECT_LE(env.draw().totalInkUsed, env.draw().totalAvailableInk) << where;
    // The per-stroke amounts are what Undo gives back. If their sum drifted from the total, a
    // later Undo would return too much or too little.
    int strokes = 0;
    for (int n : env.players().inkUsed) strokes += n;
    EXPECT_EQ(strokes, env.draw().totalInkUsed) << where;
    EXPECT_GE(env.OccupiedCells(), 0);
}

// Four seeds with 30 steps each. Odd seeds use the shared video offer and even seeds the per-unit
// one, so both reward paths are exercised. The generator is seeded directly, so the same build
// repeats the same steps.
TEST(InkBookkeeping, RandomTapsStrokesUndosClearsAndRewardsKeepUnitsEqualToInk) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        DrawTestEnv env([] {
            for (int i = 1; i <= 14; ++i) Prefs::SetInt("item_" + std::to_string(i), 1);
            LevelController::SetCurrentLevelIndex(20);
        });
        env.draw().totalAvailableInk = 20;
        env.draw().isToShowVideoOfferPerUnit = seed % 2 == 0;
        env.Play();
        std::mt19937 rng(seed);
        auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        for (int step = 0; step < 30; ++step) {
            // Eleven equal outcomes: 0 to 2 tap, 3 to 7 stroke, 8 undo, 9 clear, 10 reward.
            // Strokes get the largest share so that there is usually something to undo, clear or
            // run out of.
            const int op = std::uniform_int_distribution<int>(0, 10)(rng);
            std::string what;
            if (op < 3) {
                const auto t = static_cast<UnitType>(std::uniform_int_distribution<int>(1, 14)(rng));
                env.Tap(t);
                what = std::string("tap ") + UnitTypeName(t);
            } else if (op < 8) {
                // Some strokes start or pass outside the area: they are clamped.
                std::vector<Vector3> pts;
                const int n = std::uniform_int_distribution<int>(1, 3)(rng);
                // The ranges reach past the drawing area, which is 10 to either side and from -45
                // to -12 in depth, so clamping is part of the test. The position checks after the
                // step confirm it.
                for (int i = 0; i < n; ++i) pts.emplace_back(uniform(-14.f, 14.f), 0.f, uniform(-48.f, -9.f));
                env.Stroke(pts, 0.5f);
                what = "stroke";
            } else if (op == 8) {
                env.players().Undo();
                what = "undo";
            } else if (op == 9) {
                env.players().Clear();
                what = "clear";
            } else {
                // A rewarded video in either variant; the once-per-stage rule is
                // lifted here so that rewards meet every other step.
                env.deploy().alreadyWatchedAd = false;
                // The index is drawn in both variants although the shared one passes null, so a
                // reward step uses the generator in the same way in either.
                const int i = std::uniform_int_distribution<int>(0, 13)(rng);
                env.deploy().AddRewardInk(env.draw().isToShowVideoOfferPerUnit ? env.deploy().button(i) : nullptr);
                what = "reward";
            }
            ExpectBooksBalance(env, "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + what);
            for (auto& u : env.players().selfPlayers) {
                // The small margin allows for float rounding when a point is clamped to the edge.
                EXPECT_LE(std::fabs(u->transform().position().x), 10.f + 1e-3f);
                EXPECT_GE(u->transform().position().z, -45.f - 1e-3f);
                EXPECT_LE(u->transform().position().z, -12.f + 1e-3f);
            }
            // EXPECT does not stop a test. Once the accounts are wrong, later steps would mostly
            // repeat the same error, so the run ends at the first bad step.
            if (::testing::Test::HasFailure()) return;
        }
    }
}
}  // namespace

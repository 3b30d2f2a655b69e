/*
 * Plays the drawing stage through injected touches and checks what a stroke leaves behind. A
 * finger path becomes ground points, a point claims a grid cell, and an accepted point costs one
 * ink and places one unit of the selected button's type. The tests follow that state through the
 * draw controller's totals, the buttons' used and current ink, the per-stroke lists and the grid,
 * which have to agree after strokes, Undo and Clear. Most tests set the ink field, then call Play,
 * then Stroke, because no stroke counts until the buttons have their budgets. Later tests cover
 * pooling, the spawn sparkle, missing templates and clamping.
 */
#include <gtest/gtest.h>

#include <set>

#include "DrawTestEnv.h"
#include "game/effects/SpawnSparkle.h"
#include "game/shop/StoreManager.h"
#include "game/style/Palette.h"
#include "platform/render/ParticleSystem.h"
#include "game/flow/AddressableController.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/RectTransform.h"

namespace {
// A straight drag along z at x = 0, starting inside cell row 0.
const std::vector<Vector3> kLine{{0.f, 0.f, -44.1f}, {0.f, 0.f, -14.f}};

// Marks items 1 to 14 as bought through the same "item_N" keys that StoreManager::IsPurchased is
// asked about. Tests hand this to the DrawTestEnv constructor as set-up work, so that buttons
// other than the shield man's can be tapped. Without it only item_1 is owned on a first launch.
void OwnAll() {
    for (int i = 1; i <= 14; ++i) Prefs::SetInt("item_" + std::to_string(i), 1);
}

int CellZ(const Vector3& p) { return static_cast<int>(std::floor((p.z + 45.f) / 2.f)); }

// Calls DoPlay directly instead of env.Play() so that it can stop in the middle of the staggered
// button set-up. At 0.25 s the level total is already known but drawing is still off; by 0.35 s
// the budgets are in and drawing is armed. The shield man is the last unlocked button here because
// no other item is owned.
TEST(Drawing, PlayArmsTheLastUnlockedButtonOnlyOnceTheBudgetsAreSet) {
    DrawTestEnv env;
    ASSERT_TRUE(env.Loaded());
    const int opponents = env.registry().levelController()->currentLevel->GetOpponentSize();
    env.registry().gameController()->DoPlay();
    env.Seconds(0.25f);  // after the first button's set-up, before the others'
    EXPECT_FALSE(env.draw().startDrawing) << "no stroke may start before every button has its budget";
    EXPECT_EQ(env.draw().totalAvailableInk, opponents);
    env.Seconds(0.1f);
    EXPECT_TRUE(env.draw().startDrawing);
    EXPECT_EQ(env.deploy().currentDeployButton.get(), &env.button(UnitType::Shield_Man));
    // Level index 0: min(10, total).
    EXPECT_EQ(env.button(UnitType::Shield_Man).GetMaxInk(), std::min(10, opponents));
    EXPECT_EQ(env.draw().currentUnitMaxInk, std::min(10, opponents));
    EXPECT_TRUE(StoreManager::IsPurchased("item_1")) << "the first unit is owned from the first launch";
    EXPECT_FALSE(StoreManager::IsPurchased("item_2"));
}

// Traces the spacing rule along kLine. The first point sits at z = -44.1, and row 1 begins at -43,
// only 1.1 away, so that sample is refused. Row 2 begins at -41, which is 3.1 away and accepted,
// and later rows follow 2 apart. That makes 1 + 14 = 15 points, which is also the shield man's
// whole budget at level index 24.
TEST(Drawing, StraightStrokeOnePointPerFreeCellAtLeastOneAndAHalfApart) {
    DrawTestEnv env([] { LevelController::SetCurrentLevelIndex(24); });  // shield men: budget 15
    env.draw().totalAvailableInk = 40;
    env.Play();
    env.Stroke(kLine);
    auto& pc = env.players();
    ASSERT_EQ(pc.steps.size(), 1u);
    ASSERT_EQ(pc.posSteps[0].size(), 15u) << "cells 0 and 2..15: cell 1's first sample was too close";
    std::set<int> rows;
    for (size_t i = 0; i < pc.posSteps[0].size(); ++i) {
        const Vector3 p = pc.posSteps[0][i];
        EXPECT_NEAR(p.x, 0.f, 0.05f);
        EXPECT_EQ(p.y, 0.f);
        rows.insert(CellZ(p));
        if (i > 0) EXPECT_GE(glm::distance(p, pc.posSteps[0][i - 1]), 1.5f);
    }
    EXPECT_EQ(rows.size(), 15u);
    EXPECT_FALSE(rows.count(1));
    EXPECT_NEAR(pc.posSteps[0][0].z, -44.1f, 0.05f);
    // x = 0 falls in column floor(10 / 2) = 5. A cell is taken by the first sample that enters it,
    // even when the spacing check then refuses the point, which is why 15 units go with 16
    // occupied cells below.
    EXPECT_TRUE(env.grid().GetGridObject(5, 1)) << "the rejected sample's cell stays taken";
    EXPECT_EQ(env.OccupiedCells(), 16);
    EXPECT_EQ(env.UnitsOf(UnitType::Shield_Man), 15);
    EXPECT_EQ(env.draw().totalInkUsed, 15);
    EXPECT_EQ(env.button(UnitType::Shield_Man).GetUsedInk(), 15);
    for (auto& u : pc.selfPlayers) EXPECT_TRUE(u->self);
    EXPECT_TRUE(env.draw().touchPositions.empty());

    // The same ground again: every cell is taken, nothing more is spent.
    env.Stroke(kLine);
    EXPECT_EQ(pc.steps.size(), 1u);
    EXPECT_EQ(env.draw().totalInkUsed, 15);
}

// Two separate limits stop a stroke: the button's own budget and the level total. kLine offers 15
// points, more than either limit in these two blocks, so the count that comes out shows which
// limit was met.
TEST(Drawing, StrokeEndsAtTheButtonCapAndAtTheLevelTotal) {
    {
        DrawTestEnv env;  // level index 0: shield men 10
        env.draw().totalAvailableInk = 30;
        env.Play();
        env.Stroke(kLine);
        ASSERT_EQ(env.players().steps.size(), 1u);
        EXPECT_EQ(env.players().steps[0].size(), 10u) << "capped by the button";
        EXPECT_EQ(env.button(UnitType::Shield_Man).GetCurrentInk(), 0);
        EXPECT_FALSE(env.draw().isDown) << "the finger must lift and touch again";
    }
    {
        DrawTestEnv env;  // level 1 alone: its opponent size
        env.Play();
        const int total = env.draw().totalAvailableInk;
        env.Stroke(kLine);
        EXPECT_EQ(env.draw().totalInkUsed, total);
        // This equality needs a level total no larger than the shield man's cap of 10; with a
        // bigger total the button's cap would end the stroke first.
        EXPECT_EQ(env.UnitsOf(UnitType::Shield_Man), total) << "capped by the level total";
        // Buttons that placed nothing also read 0, because a button's current ink cannot exceed
        // what is left of the level total. The stroke on fresh ground at x = 6 therefore adds no
        // unit.
        for (auto& ref : env.deploy().deployButtons) EXPECT_EQ(ref->GetCurrentInk(), 0);
        env.Stroke({{6.f, 0.f, -30.f}, {6.f, 0.f, -20.f}});
        EXPECT_EQ(env.UnitsOf(UnitType::Shield_Man), total);
    }
}

TEST(Drawing, UndoTakesBackTheLastStrokeAndClearTakesBackAll) {
    DrawTestEnv env([] {
        LevelController::SetCurrentLevelIndex(24);
        OwnAll();
    });
    env.draw().totalAvailableInk = 40;
    env.Play();
    auto& pc = env.players();
    // Rows 2 to 5 are crossed: (-40 + 45) / 2 = 2.5 and (-34.5 + 45) / 2 = 5.25. Row 3 starts at
    // -39, just 1 from the first point, so it is taken without a unit and rows 2, 4 and 5 give the
    // three shield men. The clubbers' line reaches row 6 and so gives four.
    env.Stroke({{-6.f, 0.f, -40.f}, {-6.f, 0.f, -34.5f}});  // 3 shield men
    env.Tap(UnitType::Clubber);
    env.Stroke({{4.f, 0.f, -40.f}, {4.f, 0.f, -32.5f}});  // 4 clubbers
    ASSERT_EQ(env.UnitsOf(UnitType::Shield_Man), 3);
    ASSERT_EQ(env.UnitsOf(UnitType::Clubber), 4);
    const int cellsBefore = env.OccupiedCells();

    // Undo removes the newest stroke as a whole: its units, its ink on the button that drew it,
    // and its cells. The clubbers go first and the three shield men stay, which leaves a total of
    // 3.
    pc.Undo();
    EXPECT_EQ(env.UnitsOf(UnitType::Clubber), 0);
    EXPECT_EQ(env.UnitsOf(UnitType::Shield_Man), 3);
    EXPECT_EQ(env.button(UnitType::Clubber).GetUsedInk(), 0);
    EXPECT_EQ(env.draw().totalInkUsed, 3);
    EXPECT_LT(env.OccupiedCells(), cellsBefore);
    EXPECT_FALSE(env.grid().GetGridObject(Vector3(4.f, 0.f, -40.f)));
    EXPECT_TRUE(env.draw().startDrawing);
    pc.Undo();
    EXPECT_TRUE(pc.selfPlayers.empty());
    // Zero cells is stricter than zero units: the row that was taken without a unit has to be
    // released with its stroke, or that ground could not be drawn on again.
    EXPECT_EQ(env.OccupiedCells(), 0);
    pc.Undo();  // nothing left: re-arms only
    EXPECT_TRUE(env.draw().startDrawing);

    env.Stroke({{-6.f, 0.f, -40.f}, {-6.f, 0.f, -30.f}});
    env.Tap(UnitType::Archer);
    env.Stroke({{6.f, 0.f, -40.f}, {6.f, 0.f, -30.f}});
    // Starts at -1, a value no ink bar would send, so the later check for 0 passes only if Clear
    // really raised the fill event.
    float fill = -1.f;
    EventSubscription s(DrawController::OnInkFillChanged, [&](float f) { fill = f; });
    pc.Clear();
    EXPECT_TRUE(pc.selfPlayers.empty());
    EXPECT_TRUE(pc.steps.empty() && pc.buttons.empty() && pc.inkUsed.empty() && pc.posSteps.empty());
    EXPECT_EQ(env.OccupiedCells(), 0) << "every cell, rejected samples' included";
    EXPECT_EQ(env.draw().totalInkUsed, 0);
    EXPECT_EQ(fill, 0.f);
    for (auto& ref : env.deploy().deployButtons) {
        EXPECT_EQ(ref->GetUsedInk(), 0);
        EXPECT_EQ(ref->GetCurrentInk(), ref->GetMaxInk());
    }
    // Clear leaves the selected button as it was. The Archer was tapped last, so the stroke cap
    // must return to the Archer's full budget without another tap.
    EXPECT_EQ(env.draw().currentUnitMaxInk, env.button(UnitType::Archer).GetMaxInk());
    env.Stroke({{6.f, 0.f, -40.f}, {6.f, 0.f, -30.f}});
    // The line crosses rows 2 to 7 and loses row 3 to the spacing rule, so it can give at most
    // five points. The check relies on the Archer's budget at this level being no larger than
    // that.
    EXPECT_EQ(env.UnitsOf(UnitType::Archer), env.button(UnitType::Archer).GetMaxInk()) << "cleared ground takes units again";
}

// The selected button and the undone stroke's button differ here. Three shield men are drawn, then
// the Giant is selected with a cap of 1. Undo must return the 3 ink to the shield man, taking him
// from 7 back to 10, and leave the Giant's cap at 1, so the next line places a single Giant
// although it is long enough for more.
TEST(DrawingFaults, UndoCreditsTheUndoneStrokesOwnType) {
    DrawTestEnv env([] { OwnAll(); });
    env.draw().totalAvailableInk = 30;
    env.Play();
    env.Stroke({{-6.f, 0.f, -40.f}, {-6.f, 0.f, -34.5f}});
    ASSERT_EQ(env.UnitsOf(UnitType::Shield_Man), 3);
    env.Tap(UnitType::Giant);
    ASSERT_EQ(env.draw().currentUnitMaxInk, 1);
    env.players().Undo();
    EXPECT_EQ(env.draw().currentUnitMaxInk, 1) << "the Giant's cap is its own ink, not 1 + 3";
    env.Stroke({{4.f, 0.f, -40.f}, {4.f, 0.f, -30.f}});
    EXPECT_EQ(env.UnitsOf(UnitType::Giant), 1);
    EXPECT_EQ(env.button(UnitType::Shield_Man).GetCurrentInk(), 10);
}

// Injects the touch by hand because the finger has to come up over a deploy button, away from the
// ground. The drag runs in 24 small moves with a frame after each, so the controller sees a
// continuous path before the jump to the bar. Whatever was drawn by then must be paid for, and the
// touch state must be reset for the next stroke.
TEST(DrawingFaults, AFingerLiftedOverTheUiEndsTheStroke) {
    DrawTestEnv env;
    env.draw().totalAvailableInk = 30;
    env.Play();
    auto* rt = env.button(UnitType::Clubber).GetComponent<RectTransform>();
    const Vector2 overBar = rt->screenRect().center();
    const Vector2 a = env.Screen({0.f, 0.f, -40.f}), b = env.Screen({0.f, 0.f, -34.f});
    auto& in = *env.systems.input;
    in.InjectDown(a.x, a.y);
    env.Frames(1);
    for (int k = 1; k <= 24; ++k) {
        const Vector2 p = a + (b - a) * (static_cast<float>(k) / 24.f);
        in.InjectMove(p.x, p.y);
        env.Frames(1);
    }
    in.InjectMove(overBar.x, overBar.y);
    env.Frames(1);
    in.InjectUp(overBar.x, overBar.y);
    env.Frames(1);
    EXPECT_EQ(env.UnitsOf(UnitType::Shield_Man), env.draw().totalInkUsed);
    EXPECT_GT(env.draw().totalInkUsed, 0);
    EXPECT_FALSE(env.draw().isDown);
    EXPECT_TRUE(env.draw().touchPositions.empty());
}

TEST(DrawingFaults, UnitsGoBackTheWayTheyCame) {
    DrawTestEnv env([] { OwnAll(); });
    env.draw().totalAvailableInk = 30;
    env.Play();
    env.Stroke({{-6.f, 0.f, -40.f}, {-6.f, 0.f, -34.5f}});
    ObjectPool* pool = env.players().UnitPool(0);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->spawnedCount(), 3);
    // Holds a reference across Clear so that the test can tell a returned object from a destroyed
    // one: a pooled unit's Ref still holds but is inactive, while the Giant's turns false.
    Ref<GameObject> pooled(&env.players().selfPlayers[0]->gameObject());
    env.Tap(UnitType::Giant);
    env.Stroke({{4.f, 0.f, -40.f}});
    ASSERT_EQ(env.UnitsOf(UnitType::Giant), 1);
    Ref<GameObject> giant(&env.players().steps.back()[0]->gameObject());
    EXPECT_EQ(ObjectPool::PoolOf(*giant), nullptr) << "the Giant is built, not pooled";
    env.players().Clear();
    // The frame lets the destruction requested by Clear take effect before the references are
    // read.
    env.Frames(1);
    EXPECT_FALSE(giant) << "a built unit is destroyed";
    ASSERT_TRUE(pooled) << "a pooled unit (joint rig or not) goes back to its pool";
    EXPECT_FALSE(pooled->activeSelf());
    EXPECT_EQ(pool->spawnedCount(), 0);
    EXPECT_EQ(pool->despawnedCount(), 3);
    // Its next life is the same object, fresh in the roster.
    env.Tap(UnitType::Shield_Man);
    env.Stroke({{-6.f, 0.f, -40.f}});
    // Three units lay in the pool and the single-point stroke took one of them, so two remain. A
    // count of 3 would mean a new object had been built instead.
    EXPECT_EQ(pool->despawnedCount(), 2);
}

// Every placement of a drawn unit shows the spawn sparkle in the player's
// colour, also when the pool hands back a unit it had before; a built one
// (the Giant) sparkles too.
TEST(DrawingFaults, EveryPlacedUnitSparklesAlsoWhenReused) {
    DrawTestEnv env([] { OwnAll(); });
    env.draw().totalAvailableInk = 30;
    env.Play();
    // Returns null both when the unit has no SpawnSparkle and when its particle system is not set,
    // so callers can assert on one result before reading particles.
    auto sparks = [](GameObject& unit) -> ParticleSystem* {
        SpawnSparkle* s = unit.GetComponentInChildren<SpawnSparkle>();
        return s ? s->sparks.get() : nullptr;
    };
    const std::vector<Vector3> spot{{-6.f, 0.f, -40.f}};
    env.Stroke(spot);
    ASSERT_EQ(env.players().selfPlayers.size(), 1u);
    Ref<GameObject> unit(&env.players().selfPlayers[0]->gameObject());
    ParticleSystem* ps = sparks(*unit);
    ASSERT_NE(ps, nullptr);
    env.Frames(2);
    EXPECT_GT(ps->particleCount(), 0) << "first placement";
    const float hue = Palette::Hue(ps->startColor);
    // Degrees on the colour wheel; the range from 190 to 260 covers the blues, the player's side
    // colour.
    EXPECT_TRUE(hue > 190.f && hue < 260.f) << hue;
    // Waits for the first burst to die out. Only with the count back at 0 can particles seen after
    // the second placement prove that the sparkle started again.
    env.Seconds(1.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    env.players().Undo();
    env.Frames(1);
    env.Stroke(spot);
    ASSERT_EQ(env.players().selfPlayers.size(), 1u);
    ASSERT_EQ(&env.players().selfPlayers[0]->gameObject(), unit.get()) << "the pool reuses the unit";
    env.Frames(2);
    EXPECT_GT(ps->particleCount(), 0) << "second placement of the same unit";

    env.Tap(UnitType::Giant);
    env.Stroke({{4.f, 0.f, -40.f}});
    ASSERT_EQ(env.UnitsOf(UnitType::Giant), 1);
    env.Frames(2);
    ParticleSystem* giant = sparks(env.players().steps.back()[0]->gameObject());
    ASSERT_NE(giant, nullptr);
    EXPECT_GT(giant->particleCount(), 0);
}

TEST(DrawingFaults, AButtonWithoutATemplateNeverArmsDrawing) {
    DrawTestEnv env([] { OwnAll(); });
    env.Play();
    // Removed after Play, so the set-up has already finished and the gap is met when the button is
    // tapped. The tap must leave drawing disarmed, and the stroke after it spends nothing.
    // Selecting a button whose template is loaded arms drawing again.
    env.registry().addressableController()->loadedPlayerRefs.erase(1);  // the Clubber's template failed
    env.Tap(UnitType::Clubber);
    EXPECT_FALSE(env.draw().startDrawing);
    env.Stroke({{0.f, 0.f, -40.f}, {0.f, 0.f, -30.f}});
    EXPECT_EQ(env.draw().totalInkUsed, 0);
    EXPECT_TRUE(env.players().steps.empty());
    env.Tap(UnitType::Shield_Man);
    EXPECT_TRUE(env.draw().startDrawing);
}

// Sends screen positions whose ground points lie outside the area and expects the nearest edge: x
// = 40 becomes 10 and z = -60 becomes -45, while a coordinate already inside is kept. In a player
// castle level the side limit widens to 15.5.
TEST(Drawing, GroundPointsAreClampedToTheDrawingArea) {
    DrawTestEnv env;
    env.Play();
    const Vector3 far = env.draw().GroundPointAt(env.Screen({40.f, 0.f, -20.f}));
    EXPECT_NEAR(far.x, 10.f, 1e-4f);
    EXPECT_NEAR(far.z, -20.f, 0.05f);
    const Vector3 near = env.draw().GroundPointAt(env.Screen({0.f, 0.f, -60.f}));
    EXPECT_NEAR(near.z, -45.f, 1e-4f);
    // No ground under the sky: the aim point itself, clamped.
    const Vector3 sky = env.draw().GroundPointAt({270.f, 959.f});
    EXPECT_LE(sky.z, -12.f);
    EXPECT_GE(sky.z, -45.f);
    GlobalData::isInPlayerCastleLevel = true;
    EXPECT_NEAR(env.draw().GroundPointAt(env.Screen({40.f, 0.f, -20.f})).x, 15.5f, 1e-4f);
    // The flag is a static that outlives this test, so it has to be put back or later tests in the
    // same process would draw in the wider area. The EXPECT above does not return on failure, so
    // this line is still reached.
    GlobalData::isInPlayerCastleLevel = false;
}
}  // namespace

/*
 * Writes small level files into scratch content, lets the real controllers load and set them up,
 * and checks what came out: the rosters in PlayerController, the spawned units and walls, the
 * opponent count and the log. Layout does the staging: its constructor writes the file and starts
 * the environment with that level alone in the list, then Run steps frames until the level has
 * been set up. One test also builds a level by hand in the running scene, and one adds physics and
 * navigation to check which units can be walked to.
 */
#include <gtest/gtest.h>

#include "game/ContentTestEnv.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/AddressableController.h"
#include "game/flow/LevelController.h"
#include "game/level/LevelNode.h"
#include "game/level/LevelView.h"
#include "game/level/WallNode.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

namespace {
// 12 ground markers (one authored 2 above the ground), three walls with
// troops, one empty tower, extraSize 2.
const char* kSiege = R"({
  "version": 1, "kind": "level", "name": "layout_siege", "extraSize": 2,
  "units": [
    {"type": "Shield_Man", "position": [-5, 0, 4]}, {"type": "Shield_Man", "position": [-3, 0, 4]},
    {"type": "Shield_Man", "position": [-1, 2, 4]}, {"type": "Clubber", "position": [1, 0, 4]},
    {"type": "Clubber", "position": [3, 0, 4]}, {"type": "Clubber", "position": [5, 0, 4]},
    {"type": "Stoner", "position": [-4, 0, 8]}, {"type": "Archer", "position": [-2, 0, 8]},
    {"type": "Mage", "position": [0, 0, 8]}, {"type": "Potionseller", "position": [2, 0, 8]},
    {"type": "Samurai", "position": [4, 0, 8]}, {"type": "Giant", "position": [0, 0, 14]}
  ],
  "walls": [
    {"type": "Wall", "position": [-12, 0, -5], "unit": "Archer"},
    {"type": "RoundTower", "position": [12, 0, -5], "rotation": [0, 30, 0], "unit": "Stoner"},
    {"type": "Gate", "position": [0, 0, -5], "scale": [1, 1.5, 1], "unit": "Shield_Man"},
    {"type": "SquareTower", "position": [22, 0, -5], "unit": "None"}
  ]
})";

// The plain counterpart of the siege: no walls and no extra size, so its opponent size is just its
// 2 units.
const char* kField = R"({
  "version": 1, "kind": "level", "name": "layout_field", "extraSize": 0,
  "units": [{"type": "Archer", "position": [0, 0, 6]}, {"type": "Berserker", "position": [3, 0, 6]}]
})";

struct Layout {
    // withNav: physics and navigation, so the walkable surface is built.
    explicit Layout(const char* levelJson, bool withNav = false) {
        // The level file is on disk before the environment that takes this directory as its
        // content is made.
        content.Write("levels/layout.json", levelJson);
        env = std::make_unique<ContentTestEnv>(content.path.string());
        if (withNav) {
            env->engine.AddSystem(std::make_unique<PhysicsWorld>());
            env->engine.AddSystem(std::make_unique<NavMeshSystem>());
        }
        env->Start([](Scene&, GameObject& root) {
            auto* lc = root.transform().Find("LevelController")->gameObject().GetComponent<LevelController>();
            // Replaces the whole list, so the level under test is the only entry left.
            lc->m_LevelAssetReferences = {AssetReference("levels/layout.json")};
        });
    }
    // Until the level's set-up has run (and its markers are gone).
    LevelView& Run() {
        int spawned = 0;
        // Subscribed before the first frame is stepped here, so an event raised in that frame is
        // counted. The handler holds spawned by reference; s is declared after it and therefore
        // unsubscribes first.
        EventSubscription s(AddressableController::OnLevelIsLoaded, [&] { ++spawned; });
        EXPECT_TRUE(env->FramesUntil([&] { return spawned > 0; }));
        env->Frames(3);
        return *env->registry().levelController()->currentLevel;
    }
    // Declared before env, so it is destroyed after it and outlives the environment that was given
    // its path.
    ScratchContent content;
    std::unique_ptr<ContentTestEnv> env;
};
}  // namespace

TEST(LevelLayout, SiegeLevelSpawnsWallsTroopsAndGroundUnits) {
    Layout t(kSiege);
    LogCapture log;
    PlayerController* pc = nullptr;
    LevelView& level = t.Run();
    pc = t.env->registry().playerController();
    ASSERT_NE(pc, nullptr);

    EXPECT_EQ(level.GetOpponentSize(), 17);  // 12 + 3 troops + 2
    // 12 ground units and 3 wall troops. The extraSize of 2 adds to the opponent size only; no
    // views are spawned for it.
    EXPECT_EQ(pc->opponentPlayerViews.size(), 15u);
    ASSERT_EQ(pc->opponentWalls.size(), 4u);
    EXPECT_TRUE(t.env->registry().levelController()->IsSiegeLevel);

    // The empty tower: logged by name, platform hidden but still there.
    WallView* empty = pc->opponentWalls[3].get();
    // The roster follows the order of the file's walls: 0 Wall, 1 RoundTower, 2 Gate, 3
    // SquareTower. The indices in this test rest on that order.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(log.Contains("EMPTY WALL: " + empty->gameObject().name));
    ASSERT_TRUE(empty->ground);
    EXPECT_TRUE(empty->ground->activeSelf());
    // Hiding works through the renderers, not by deactivating the platform. The manned first wall
    // is the control: its renderers must stay on.
    for (MeshRenderer* r : empty->ground->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_FALSE(r->enabled());
    for (MeshRenderer* r : pc->opponentWalls[0]->ground->GetComponentsInChildren<MeshRenderer>(true))
        EXPECT_TRUE(r->enabled());

    int troops = 0;
    for (auto& ref : pc->opponentPlayerViews) {
        PlayerView* pv = ref.get();
        ASSERT_NE(pv, nullptr);
        EXPECT_FALSE(pv->self);
        // DeltaAngle compares round the circle, so -180 passes as well as 180. The RoundTower is
        // turned by 30 degrees, yet its troop too must face 180.
        EXPECT_NEAR(Mathf::DeltaAngle(pv->transform().eulerAngles().y, 180.f), 0.f, 1e-3);
        // Opponents wear the shared opponent material.
        ASSERT_TRUE(pv->skinnedMeshRenderer);
        EXPECT_EQ(pv->skinnedMeshRenderer->sharedMaterial(), pc->opponentPlayerMaterial);
        if (!pv->isWallTroop) {
            EXPECT_NEAR(pv->transform().position().y, 0.f, 1e-5);  // the marker at 2 included
            // Ground units hang directly under the level, wall troops under their own wall.
            EXPECT_EQ(pv->transform().parent(), &level.transform());
            continue;
        }
        ++troops;
        WallView* wall = pv->GetComponentInParent<WallView>();
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(pv->transform().parent(), &wall->transform());
        EXPECT_GT(pv->transform().position().y, 3.9f);  // stands on top, at the marker's height
    }
    EXPECT_EQ(troops, 3);
    // The gate was scaled 1.5 in height: its troop stands 1.5 times higher.
    PlayerView* gateTroop = nullptr;
    // Found by its parent wall, so the test does not depend on where the troops come in the view
    // roster.
    for (auto& ref : pc->opponentPlayerViews)
        if (ref->isWallTroop && ref->GetComponentInParent<WallView>() == pc->opponentWalls[2].get()) gateTroop = ref.get();
    ASSERT_NE(gateTroop, nullptr);
    // 5.6 times 1.5 gives 8.4; a troop placed without regard to the wall's scale would stand at
    // 5.6 and fail here.
    EXPECT_NEAR(gateTroop->transform().position().y, 5.6f * 1.5f, 1e-3);
    EXPECT_EQ(gateTroop->unitType, UnitType::Shield_Man);

    // The set-up uses the markers up: neither the components in the hierarchy nor the level's own
    // lists may keep one.
    EXPECT_TRUE(level.gameObject().GetComponentsInChildren<LevelNode>(true).empty());
    EXPECT_TRUE(level.gameObject().GetComponentsInChildren<WallNode>(true).empty());
    EXPECT_TRUE(level.levelNodes.empty());
    EXPECT_TRUE(level.wallNodes.empty());
}

TEST(LevelLayout, LevelWithoutWallsKeepsTheWallRosterAndIsNoSiege) {
    Layout t(kField);
    PlayerController* pc = t.env->registry().playerController();
    GameObject& oldWall = t.env->scene().CreateGameObject("earlier wall");
    // Planted before the level is set up. A set-up that assigned its own empty wall list would
    // leave size 0 here instead of 1.
    pc->opponentWalls = {Ref<WallView>(&oldWall.AddComponent<WallView>())};
    LevelView& level = t.Run();
    EXPECT_EQ(level.GetOpponentSize(), 2);
    ASSERT_EQ(pc->opponentWalls.size(), 1u);
    EXPECT_EQ(pc->opponentWalls[0].get(), oldWall.GetComponent<WallView>());
    EXPECT_FALSE(t.env->registry().levelController()->IsSiegeLevel);
}

TEST(LevelLayout, MarkerWithoutTemplateLogsErrorAndSpawnsNothing) {
    Layout t(kField);
    // The file level is set up first, so the hand-made one below joins a scene that is already
    // running. The log capture starts afterwards and sees only what the hand-made level causes.
    t.Run();
    LogCapture log;
    // A hand-made level: a marker of type None, one of a real type.
    Scene& s = t.env->scene();
    GameObject& root = s.CreateGameObject("HandLevel");
    // Kept inactive while the markers are attached, so that the set-up, which follows the
    // activation below, finds both in place.
    root.SetActive(false);
    auto& view = root.AddComponent<LevelView>();
    GameObject& bad = s.CreateGameObject("Nobody", &root.transform());
    // The type is left at its default, None. The source text is what the error line names the
    // marker by.
    bad.AddComponent<LevelNode>().source = "levels/hand.json /units/0";
    GameObject& good = s.CreateGameObject("Giant", &root.transform());
    good.AddComponent<LevelNode>().m_UnitType = UnitType::Giant;
    root.SetActive(true);
    t.env->Frames(2);
    EXPECT_TRUE(log.Contains("ERROR! levels/hand.json /units/0: a marker of type None"));
    EXPECT_EQ(view.playerViews.size(), 1u);
    // The None marker is not counted either: two markers, one view, opponent size 1.
    EXPECT_EQ(view.GetOpponentSize(), 1);
    EXPECT_EQ(view.playerViews[0]->unitType, UnitType::Giant);
}

// As authored in a file: the loader takes the None marker with a warning and
// the set-up logs it and plays the rest, the empty wall included.
TEST(LevelLayout, NoneMarkerInAFileIsLoggedAndTheRestPlays) {
    // Capturing starts before the level is staged, because the loader's warning comes before the
    // set-up's error and both are checked.
    LogCapture log;
    Layout t(R"({
      "version": 1, "kind": "level", "name": "layout_gap", "extraSize": 0,
      "units": [{"type": "Archer", "position": [0, 0, 6]}, {"type": "None", "position": [2, 0, 6]},
                {"type": "Clubber", "position": [4, 0, 6]}],
      "walls": [{"type": "Wall", "position": [0, 0, -5], "unit": "None"}]
    })");
    LevelView& level = t.Run();
    EXPECT_TRUE(log.Contains("levels/layout.json: /units/1/type: a ground marker of type \"None\" spawns nothing"));
    EXPECT_TRUE(log.Contains("ERROR! levels/layout.json /units/1: a marker of type None; nothing spawned here"));
    PlayerController* pc = t.env->registry().playerController();
    ASSERT_EQ(pc->opponentWalls.size(), 1u);
    EXPECT_TRUE(log.Contains("EMPTY WALL: " + pc->opponentWalls[0]->gameObject().name));
    ASSERT_EQ(pc->opponentPlayerViews.size(), 2u);
    // The gap closes up: the Clubber is unit 2 in the file but view 1 in the roster, and the order
    // is otherwise kept.
    EXPECT_EQ(pc->opponentPlayerViews[0]->unitType, UnitType::Archer);
    EXPECT_EQ(pc->opponentPlayerViews[1]->unitType, UnitType::Clubber);
    EXPECT_EQ(level.GetOpponentSize(), 2);
}

// A unit authored inside a tower cannot be walked to once the walls stand; a giant in the open can.
TEST(LevelLayout, UnitsTheWallsCutOffAreLoggedAtSetUp) {
    LogCapture log;
    // The Archer and the RoundTower share one position, while the Giant stands 9 to the side. The
    // closing argument turns navigation on, without which no walkable surface is built.
    Layout t(R"({
      "version": 1, "kind": "level", "name": "layout_shut", "extraSize": 0,
      "units": [{"type": "Archer", "position": [0, 0, 10]}, {"type": "Giant", "position": [9, 0, 10]}],
      "walls": [{"type": "RoundTower", "position": [0, 0, 10], "unit": "None"}]
    })", true);
    t.Run();
    // The logged point is in world space: the level's root stands at z 30, so the authored z of 10
    // reads as 40.
    EXPECT_TRUE(log.Contains("no walkable way from the player's side to the Archer at (0.0, 40.0)"));
    // The line found for the Archer shows that the check ran, which gives the two absences here
    // their meaning.
    EXPECT_FALSE(log.Contains("to the Giant"));  // its body stands far above the surface, its feet on it
    EXPECT_FALSE(log.Contains("to a target point of"));
}

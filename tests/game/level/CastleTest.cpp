#include <gtest/gtest.h>

#include <limits>

#include "game/ContentTestEnv.h"
#include "game/combat/BattleController.h"
#include "game/combat/WallView.h"
#include "game/draw/DrawTestEnv.h"
#include "game/flow/AddressableController.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/Layers.h"
#include "game/level/CastleController.h"
#include "game/level/CastleSpawnIgnoreArea.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
// Level index 8 is a castle level under the authored rule.
constexpr int kCastleLevel = 8;

// The castle's deck behind the left front wall, and the field in front of the gate.
const Vector3 kOnDeck{-8.9f, 2.8f, -21.5f};
const Vector3 kField{0.f, 0.f, -6.f};

CastleController& Castle() { return *Controller::self()->castleController(); }

std::vector<CastleSpawnIgnoreArea*> IgnoreAreas() {
    GameObject* castle = Castle().castle();
    return castle ? castle->GetComponentsInChildren<CastleSpawnIgnoreArea>(true) : std::vector<CastleSpawnIgnoreArea*>{};
}

TEST(CastleRules, WhichLevelsAreCastleLevels) {
    struct Case {
        bool active, newLogic;
        int period;
        std::vector<int> castle, plain;
    };
    const Case cases[] = {
        {true, true, 0, {8, 12}, {0, 4, 7, 9, 11, 13, 24}},
        {true, false, 5, {4, 9, 14}, {0, 3, 5, 8, 10}},
        {true, false, 0, {}, {-1, 0, 4, 9}},  // a period of 0 never activates
        {true, false, 1, {0, 1, 2}, {-1}},     // a level number below 1 never does
        {false, true, 0, {}, {8, 12}},
        {false, false, 5, {}, {4, 9}},
    };
    for (const Case& c : cases) {
        for (int i : c.castle) EXPECT_TRUE(CastleController::IsCastleLevel(c.active, c.newLogic, c.period, i)) << i;
        for (int i : c.plain) EXPECT_FALSE(CastleController::IsCastleLevel(c.active, c.newLogic, c.period, i)) << i;
    }
}

// A castle level played from the GamePlay scene as a player has it.
struct CastleLevel : DrawTestEnv {
    CastleLevel() : DrawTestEnv([] { LevelController::SetCurrentLevelIndex(kCastleLevel); }) {}
};

TEST(CastleLevel, ThePlacedCastleIsThePlayersAndUnitsWalkOutOfIt) {
    int spawns = 0;
    EventSubscription s(CastleController::OnCastleSpawn, [&] { ++spawns; });
    CastleLevel env;
    ASSERT_TRUE(env.Loaded());
    EXPECT_EQ(spawns, 1);
    EXPECT_TRUE(GlobalData::isInPlayerCastleLevel);
    GameObject* castle = Castle().castle();
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(castle->transform().parent(), nullptr) << "detached from the controller";
    EXPECT_NEAR(castle->transform().position().z, Castle().m_CastelPosition.z, 1e-4f);
    EXPECT_EQ(castle->transform().localScale(), Castle().m_CastelScale);

    // Every wall of the castle is the player's and stands in the player's roster.
    const auto walls = castle->GetComponentsInChildren<WallView>(true);
    ASSERT_FALSE(walls.empty());
    auto& roster = env.players().selfWalls;
    ASSERT_EQ(roster.size(), walls.size());
    for (WallView* w : walls) {
        EXPECT_TRUE(w->self) << w->gameObject().name;
        EXPECT_TRUE(std::any_of(roster.begin(), roster.end(), [w](const Ref<WallView>& r) { return r.get() == w; }));
    }

    // The walkable surface was built around the castle: from the deck down a
    // ramp and out of the gate, never through a wall.
    NavMeshSystem& nav = *env.engine.GetSystem<NavMeshSystem>();
    NavMeshHit hit;
    ASSERT_TRUE(nav.SamplePosition(kOnDeck, hit, 0.5f));
    EXPECT_NEAR(hit.position.y, kOnDeck.y, 0.3f) << "the deck's top is walkable";
    NavMeshPath path;
    ASSERT_TRUE(nav.CalculatePath(hit.position, kField, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.Length(), glm::distance(kOnDeck, kField) + 4.f) << "round by the ramp and the gate";
    ASSERT_TRUE(nav.SamplePosition({-8.9f, 0.f, -19.2f}, hit, 3.f));
    EXPECT_GT(glm::distance(Vector3(hit.position.x, 0.f, hit.position.z), Vector3(-8.9f, 0.f, -19.2f)), 0.9f)
        << "no walkable ground inside the front wall";
}

TEST(CastleLevel, IgnoreAreasCatchTheDrawingRayOnlyUntilTheBattle) {
    CastleLevel env;
    // A castle made now, whose spawn nobody announces, keeps them off.
    AssetCatalogue& cat = *env.systems.catalogue;
    GameObject* copy = cat.Instantiate(*cat.Find(Castle().castelAssetReference), env.engine.scene(), {0.f, 0.f, 200.f},
                                       Quat::identity);
    ASSERT_NE(copy, nullptr);
    for (CastleSpawnIgnoreArea* a : copy->GetComponentsInChildren<CastleSpawnIgnoreArea>(true))
        EXPECT_FALSE(a->m_Collider->enabled()) << "off before the castle's spawn";
    env.engine.scene().Destroy(*copy);

    const auto areas = IgnoreAreas();
    ASSERT_FALSE(areas.empty());
    for (CastleSpawnIgnoreArea* a : areas) EXPECT_TRUE(a->m_Collider->enabled()) << "on from the castle's spawn";
    env.registry().battleController()->StartBattle();
    for (CastleSpawnIgnoreArea* a : areas) EXPECT_FALSE(a->m_Collider->enabled()) << "off from the battle's start";
}

TEST(CastleLevel, UnitsStandOnRaisedFloorsAndTheWiderGridKeepsOneUnitPerCell) {
    CastleLevel env;
    env.Play();
    env.Tap(UnitType::Shield_Man);
    env.Stroke({kOnDeck});
    ASSERT_EQ(env.players().selfPlayers.size(), 1u);
    EXPECT_NEAR(env.players().selfPlayers[0]->transform().position().y, kOnDeck.y, 0.05f) << "at the deck's height";

    // Behind the back wall, outside the default grid: the second stroke at the
    // same point finds its cell taken.
    const Vector3 rear{0.f, 0.f, -48.5f};
    env.Stroke({rear});
    env.Stroke({rear});
    EXPECT_EQ(env.players().selfPlayers.size(), 2u);
    EXPECT_NEAR(env.players().selfPlayers[1]->transform().position().y, 0.f, 0.05f);
    EXPECT_TRUE(env.grid().GetGridObject(rear));
    // The castle grid keeps the default grid's cell lines: (-10, -45) starts a cell in both.
    int x = 0, z = 0;
    env.grid().GetXZ({-10.f, 0.f, -45.f}, x, z);
    EXPECT_EQ(env.grid().GetWorldPosition(x, z), Vector3(-10.f, 0.f, -45.f));
}

// Where a touch on the castle puts a unit: on a floor at its height (at most
// 12), and from an ignore area moved to the place its transfer point gives.
TEST(CastleLevel, TouchesOnTheCastleFindTheirStandingPoint) {
    CastleLevel env;
    env.Play();
    // A standable column 15 high in the courtyard.
    GameObject& column = env.engine.scene().CreateGameObject("Column");
    column.SetLayer(Layers::Ground);
    column.tag = Layers::CASTLE_SPAWN_POINT_TAG;
    column.transform().SetPosition({-4.f, 7.5f, -33.f});
    column.AddComponent<BoxCollider>().SetSize({2.f, 15.f, 2.f});
    env.Frames(1);
    const struct {
        const char* what;
        Vector3 touch, expected;
    } cases[] = {
        {"the deck", kOnDeck, kOnDeck},
        {"the column's top", {-4.f, 15.f, -33.f}, {-4.f, 12.f, -33.f}},
        {"the front wall's top: onto the deck behind it", {-8.9f, 4.7f, -19.2f}, {-8.9f, 2.8f, -21.6f}},
        {"the side wall's top: into the courtyard", {-13.f, 4.7f, -32.2f}, {-10.4f, 0.f, -32.2f}},
        {"the courtyard", {3.f, 0.f, -36.f}, {3.f, 0.f, -36.f}},
    };
    for (const auto& c : cases) {
        const Vector3 p = env.draw().GroundPointAt(env.Screen(c.touch));
        EXPECT_NEAR(p.y, c.expected.y, 0.02f) << c.what;
        EXPECT_NEAR(p.x, c.expected.x, 0.35f) << c.what;
        EXPECT_NEAR(p.z, c.expected.z, 0.35f) << c.what;
    }
}

TEST(CastleLevel, AgentsOfCastleLevelsWalkAtTheirSpeedPlusOne) {
    CastleLevel env;
    env.Play();
    env.Tap(UnitType::Shield_Man);
    env.Stroke({{0.f, 0.f, -30.f}});
    env.Frames(2);
    auto check = [](const PlayerView& u) {
        const NavMeshAgent* a = u.agent.get();
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->speed(), u.movementSpeed + 1.f);
        EXPECT_FLOAT_EQ(a->acceleration(), u.movementSpeed + 1.f);
    };
    ASSERT_FALSE(env.players().selfPlayers.empty());
    check(*env.players().selfPlayers[0]);
    ASSERT_FALSE(env.players().opponentPlayerViews.empty());
    SCOPED_TRACE("the level's units read the flag of this scene");
    check(*env.players().opponentPlayerViews[0]);
}

// The transferred point: the transfer point's height, and its coordinate along
// the direction added to the touch.
TEST(CastleIgnoreArea, MovesTheTouchByTheTransferPoint) {
    Engine engine;
    GameObject& point = engine.scene().CreateGameObject("TransferPoint");
    point.transform().SetPosition({-4.f, 1.f, -28.f});
    auto& area = engine.scene().CreateGameObject("Area").AddComponent<CastleSpawnIgnoreArea>();
    area.spawnTransferPoint = Ref<GameObject>(&point);
    const struct {
        SpawnTransferDirection direction;
        Vector3 expected;
    } cases[] = {{SpawnTransferDirection::X, {-2.f, 1.f, -30.f}},
                 {SpawnTransferDirection::Z, {2.f, 1.f, -58.f}},
                 {SpawnTransferDirection::None, {2.f, 1.f, -30.f}}};
    for (const auto& c : cases) {
        area.direction = c.direction;
        EXPECT_EQ(area.GetTransferedSpawnPoint({2.f, 6.f, -30.f}), c.expected) << static_cast<int>(c.direction);
    }
}

// The castle question on the content controllers alone: a scene whose
// environment has spawned asks it once; the level's units wait for the answer.
struct Question {
    explicit Question(std::function<void(CastleController&)> configure = {}, bool withEnvironment = true) {
        LevelController::SetCurrentLevelIndex(kCastleLevel);
        env.engine.AddSystem(std::make_unique<PhysicsWorld>());
        env.engine.AddSystem(std::make_unique<NavMeshSystem>());
        env.Start([&](Scene&, GameObject& root) {
            auto& cc = *root.transform().Find("CastleController")->gameObject().GetComponent<CastleController>();
            if (configure) configure(cc);
            if (!withEnvironment)
                root.transform().Find("EnvironmentController")->gameObject().GetComponent<EnvironmentController>()
                    ->m_EnvironmentAssetReferences.clear();
        });
    }
    bool Settle() { return env.FramesUntil([] { return Castle().isSettled(); }); }
    ContentTestEnv env;
    EventSubscription spawns{CastleController::OnCastleSpawn, [this] { ++spawned; }};
    int spawned = 0;
};

TEST(CastleQuestion, WithCastleLevelsOffTheAnswerStillComes) {
    GlobalData::isInPlayerCastleLevel = true;  // the last scene's answer
    Question q([](CastleController& c) { c.m_IsToActiveCastle = false; });
    ASSERT_TRUE(q.Settle());
    EXPECT_EQ(q.spawned, 1);
    EXPECT_FALSE(GlobalData::isInPlayerCastleLevel);
    EXPECT_EQ(Castle().castle(), nullptr);
}

// Without a castle, or when it cannot be made, the level plays as an ordinary
// one instead of leaving the loading cover up for ever.
TEST(CastleQuestion, AMissingOrBrokenCastlePlaysTheLevelWithoutOne) {
    for (const char* ref : {"", "castles/no_such_castle.json", "levels/level_01.json"}) {
        SCOPED_TRACE(ref);
        LogCapture log;
        Question q([ref](CastleController& c) { c.castelAssetReference = AssetReference(ref); });
        ASSERT_TRUE(q.Settle());
        EXPECT_EQ(q.spawned, 1);
        EXPECT_FALSE(GlobalData::isInPlayerCastleLevel);
        EXPECT_EQ(Castle().castle(), nullptr);
        EXPECT_TRUE(log.Contains("plays without")) << "the reason is logged";
        EXPECT_TRUE(q.env.FramesUntil([&] { return bool(q.env.registry().levelController()->currentLevel); }));
    }
}

TEST(CastleQuestion, TheLevelsUnitsAreSetUpOnlyOnceTheQuestionIsAnswered) {
    GlobalData::isInPlayerCastleLevel = false;  // the last scene was no castle level
    Question q({}, false);
    AddressableController& addr = *q.env.registry().addressableController();
    ASSERT_TRUE(q.env.FramesUntil([&] { return addr.GetWallPrefab(3) != nullptr; }));
    q.env.Frames(5);
    EXPECT_EQ(q.env.registry().levelController()->spawnRequests(), 0) << "every template is in, the castle is not";
    Castle().CastleStatus();
    ASSERT_TRUE(q.Settle());
    ASSERT_TRUE(q.env.FramesUntil([&] { return bool(q.env.registry().levelController()->currentLevel); }));
    q.env.Frames(2);
    const auto& opponents = q.env.registry().playerController()->opponentPlayerViews;
    ASSERT_FALSE(opponents.empty());
    const PlayerView& u = *opponents[0];
    EXPECT_FLOAT_EQ(u.agent->acceleration(), u.movementSpeed + 1.f);
}

TEST(CastleQuestion, TheCastlesHoldOnItsTemplateGoesWithTheController) {
    Question q;
    ASSERT_TRUE(q.Settle());
    ASSERT_NE(Castle().castle(), nullptr);
    const AssetReference ref = Castle().castelAssetReference;
    EXPECT_EQ(q.env.catalogue->HoldCount(ref), 1);
    q.env.scene().Destroy(Castle().gameObject());
    q.env.Frames(1);
    EXPECT_EQ(q.env.catalogue->HoldCount(ref), 0);
}
}  // namespace

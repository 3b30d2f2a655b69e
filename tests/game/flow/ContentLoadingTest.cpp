/*
 * Starts the game scene on authored or scratch content and watches how templates load and when the
 * level spawns. Units load first, then walls, and the level is requested only after both sets are
 * done and the castle question is settled. The tests follow this through the static events of
 * AddressableController, the "Loaded: " log lines and the controllers' own counters. Subscriptions
 * and log captures that must see the whole run are set up before Start, because an event raised
 * earlier would be missed.
 */
#include <gtest/gtest.h>

#include "game/ContentTestEnv.h"
#include "game/flow/AddressableController.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/LevelController.h"
#include "game/level/CastleController.h"
#include "game/level/LevelView.h"

namespace {
// Keeps the log order, so the result shows the load sequence. The prefix is 8 characters long:
// "Loaded: Gate" gives "Gate".
std::vector<std::string> LoadedNames(const LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& l : log.lines())
        if (l.rfind("Loaded: ", 0) == 0) out.push_back(l.substr(8));
    return out;
}
}  // namespace

TEST(ContentLoading, UnitsThenWallsEachEventOnceAndTheLevelAfterBoth) {
    ContentTestEnv env;
    ASSERT_TRUE(env.indexOk);
    LogCapture log;
    int playersEvents = 0, wallsEvents = 0, levelEvents = 0;
    std::size_t loadedAtPlayers = 0, loadedAtWalls = 0;
    bool levelBeforeWalls = false;
    EventSubscription a(AddressableController::OnPlayersDoneLoaded, [&] {
        ++playersEvents;
        // Taken at the moment of the event, which shows how much was loaded by then and not just
        // at the end.
        loadedAtPlayers = LoadedNames(log).size();
    });
    EventSubscription b(AddressableController::OnWallsDoneLoaded, [&] {
        ++wallsEvents;
        loadedAtWalls = LoadedNames(log).size();
    });
    EventSubscription c(AddressableController::OnLevelIsLoaded, [&] {
        ++levelEvents;
        levelBeforeWalls = wallsEvents == 0;
    });
    env.Start();
    ASSERT_TRUE(env.FramesUntil([&] { return levelEvents > 0; })) << "no level spawned";
    // Goes on after the level has spawned, so that an event raised a second time would show in the
    // counts below.
    env.Frames(30);

    EXPECT_EQ(playersEvents, 1);
    EXPECT_EQ(wallsEvents, 1);
    EXPECT_EQ(levelEvents, 1);
    EXPECT_FALSE(levelBeforeWalls);
    EXPECT_EQ(loadedAtPlayers, 14u);
    // The log is cumulative: 14 units plus 4 walls.
    EXPECT_EQ(loadedAtWalls, 18u);
    const std::vector<std::string> expected = {
        "Shield_Man", "Clubber",  "Stoner",    "Potionseller", "Mage",       "Archer", "Samurai", "Spearman",
        "Balloon_Shooter", "Berserker", "Bomb_Carrier", "Boar_Rider", "Giant", "Catapult",
        "Wall", "RoundTower", "SquareTower", "Gate"};
    EXPECT_EQ(LoadedNames(log), expected);

    LevelController* lc = env.registry().levelController();
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->currentLevelName, "level_1");
    ASSERT_TRUE(lc->currentLevel);
    // Object names count from 0 and level names from 1, so index 0 is both "Level_0" and
    // "level_1".
    EXPECT_EQ(lc->currentLevel->gameObject().name, "Level_0");
    EXPECT_EQ(lc->spawnRequests(), 1);
}

TEST(ContentLoading, TemplateLookupsByIndexAndOutOfRange) {
    ContentTestEnv env;
    env.Start();
    AddressableController* addr = nullptr;
    ASSERT_TRUE(env.FramesUntil([&] {
        // Looked up again on every frame, as the registry may not have the controller yet. Walls
        // load last, so four of them mean the units are in too.
        addr = env.registry().addressableController();
        return addr && addr->loadedWallRefs.size() == 4;
    }));
    struct Case {
        int index;
        const char* name;  // null: none
    } units[] = {{-1, nullptr}, {0, "Shield_Man"}, {6, "Samurai"}, {13, "Catapult"}, {14, nullptr}, {99, nullptr}};
    for (const Case& c : units) {
        TemplatePtr t = addr->GetPlayerPrefab(c.index);
        if (c.name) {
            ASSERT_NE(t, nullptr) << c.index;
            EXPECT_EQ(t->name(), c.name);
        } else {
            EXPECT_EQ(t, nullptr) << c.index;
        }
    }
    // The four walls have indices 0 to 3, so -1 and 4 are the nearest values outside.
    EXPECT_EQ(addr->GetWallPrefab(-1), nullptr);
    EXPECT_EQ(addr->GetWallPrefab(3)->name(), "Gate");
    EXPECT_EQ(addr->GetWallPrefab(4), nullptr);
}

// Calls the two handlers directly in each order. The first call must leave the request count at 0
// and the second must raise it to 1, whichever set comes first.
TEST(ContentLoading, TheLevelWaitsForBothSetsInEitherOrder) {
    for (bool wallsFirst : {false, true}) {
        SCOPED_TRACE(wallsFirst ? "walls first" : "units first");
        ContentTestEnv env;
        env.Start([](Scene&, GameObject& root) {
            // No automatic loading: the test raises the gate by hand.
            root.transform().Find("AddressableController")->gameObject().SetActive(false);
        });
        LevelController* lc = env.registry().levelController();
        // The castle question (asked once the environment is in) is the gate's third condition.
        ASSERT_TRUE(env.FramesUntil([&] { return env.registry().castleController()->isSettled(); }));
        if (wallsFirst)
            lc->WallsDoneLoading();
        else
            lc->PlayersDoneLoading();
        EXPECT_EQ(lc->spawnRequests(), 0);
        if (wallsFirst)
            lc->PlayersDoneLoading();
        else
            lc->WallsDoneLoading();
        EXPECT_EQ(lc->spawnRequests(), 1);
    }
}

TEST(ContentLoading, ABrokenUnitTemplateStopsLoadingAndNamesTheFile) {
    ScratchContent content;
    // Valid JSON with required fields left out, so loading gets as far as reading the template and
    // fails there.
    content.Write("units/giant.json", R"({"version": 1, "kind": "unit", "name": "Giant", "unitType": "Giant"})");
    ContentTestEnv env(content.path.string());
    LogCapture log;
    int walls = 0;
    EventSubscription s(AddressableController::OnWallsDoneLoaded, [&] { ++walls; });
    env.Start();
    env.FramesUntil([&] { return log.Contains("units/giant.json"); }, 600);
    // Time for loading to go on if it wrongly could; only then do the zero wall count and the
    // absent level mean something.
    env.Frames(60);
    EXPECT_TRUE(log.Contains("units/giant.json: /isNewSystem: missing required field"));
    // Giant has index 12, so indices 0 to 11 have loaded.
    EXPECT_EQ(log.Count("Loaded: "), 12);  // the units before it
    EXPECT_EQ(walls, 0);
    EXPECT_FALSE(env.registry().levelController()->currentLevel);
}

/*
 * Checks the rules of a battle without the game's scene: who is targeted, when a battle ends and
 * who has won, the speed toggle and the hit point settings. The fixture builds the registry with
 * the player controller, which holds the rosters, and the battle controller, which reads them. A
 * test fills the rosters by hand, starts the battle, then kills units or steps frames and looks at
 * the result. Rosters must be filled before the start, since an empty opponent roster wins at
 * once. Flags, time, preferences and the battle-over event are static, so the fixture resets or
 * unbinds them around each battle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/store/PersistentStore.h"

namespace {
// A scene with only the registry and the two battle controllers; units are
// bare PlayerViews with an agent object placed by hand.
struct BattleFixture {
    // Declared before the engine and therefore destroyed after it, so the store outlives the
    // scene's objects.
    PersistentStore store;
    Engine engine;
    // Not owned here: both components live in the scene and are gone once it is cleared.
    PlayerController* pc = nullptr;
    BattleController* bc = nullptr;

    BattleFixture() {
        Time::Reset();
        Prefs::Bind(&store);
        GlobalData::isInPreGame = GlobalData::isInGamePlay = GlobalData::isInGameOver = false;
        LevelController::isLevelRetry = false;
        GameObject& root = engine.scene().CreateGameObject("Controllers");
        // Kept inactive while the controllers and the registry are added, so none of them wakes
        // before the others exist.
        root.SetActive(false);
        pc = &engine.scene().CreateGameObject("PlayerController", &root.transform()).AddComponent<PlayerController>();
        bc = &engine.scene().CreateGameObject("BattleController", &root.transform()).AddComponent<BattleController>();
        root.AddComponent<Controller>();
        root.SetActive(true);
    }
    ~BattleFixture() {
        // Cleared first, while the preferences are still bound, so the disable hooks can take the
        // controllers off the static events before the next fixture.
        engine.scene().ClearForLoad();
        Prefs::Bind(nullptr);
        Time::Reset();
        GlobalData::isInGamePlay = GlobalData::isInGameOver = false;
    }
    // Appends to the roster of its side, so the order of calls is the roster order, which decides
    // ties and first-in-reach queries.
    PlayerView& Unit(bool self, Vector3 at, bool wallTroop = false) {
        GameObject& o = engine.scene().CreateGameObject(self ? "Self" : "Opponent");
        o.transform().SetPosition(at);
        auto& pv = o.AddComponent<PlayerView>();
        pv.self = self;
        pv.isWallTroop = wallTroop;
        (self ? pc->selfPlayers : pc->opponentPlayerViews).emplace_back(&pv);
        return pv;
    }
    WallView& Wall(bool self, Vector3 at) {
        GameObject& o = engine.scene().CreateGameObject("Wall");
        o.transform().SetPosition(at);
        auto& w = o.AddComponent<WallView>();
        w.self = self;
        (self ? pc->selfWalls : pc->opponentWalls).emplace_back(&w);
        return w;
    }
    // Sets the phase flags by hand, then starts. The start already checks for the end, so the
    // battle can be over when this returns.
    void Go() {
        GlobalData::isInPreGame = false;
        GlobalData::isInGamePlay = true;
        bc->StartBattle();
    }
    // The removal has to come before the check, which decides by empty rosters; the other way
    // round, the last death would go unnoticed until a later check.
    void Kill(PlayerView& pv) {
        pv.isDead = true;
        pc->RemoveFromRosters(pv);
        bc->CheckBattleOver();
    }
};

// Rosters laid out along x (z far off where it must not matter), the asker at x = 0.
struct TargetCase {
    const char* name;
    std::vector<float> xs;              // opponents in roster order
    // Only marks them as busy with a second unit of the player's, never with the asker.
    std::vector<int> engaged;           // indices of opponents that already have a target
    // Both kinds stay in the roster, so the query itself has to pass over them.
    std::vector<int> dead, troops;      // indices
    int expected;                       // index or -1
};

// The choice has two steps: if some opponent is unengaged, only unengaged ones are candidates,
// then the smallest x gap under 200 wins. In the case with the unengaged troop, the troop at 3
// stops the fallback to engaged units, yet may not be chosen itself, so the result is none.
TEST(BattleControllerQueries, ClosestOpponentFollowsTheRosterTable) {
    const std::vector<TargetCase> cases = {
        {"closest along x", {5.f, -3.f, 9.f}, {}, {}, {}, 1},
        {"tie goes to the earlier", {4.f, -4.f}, {}, {}, {}, 0},
        {"200 is never chosen", {200.f, -200.f}, {}, {}, {}, -1},
        {"just under 200", {199.9f}, {}, {}, {}, 0},
        {"unengaged preferred over closer", {1.f, 50.f}, {0}, {}, {}, 1},
        {"all engaged: the closest", {1.f, 50.f}, {0, 1}, {}, {}, 0},
        {"dead passed over", {1.f, 2.f}, {}, {0}, {}, 1},
        {"wall troops never", {1.f, 2.f}, {}, {}, {0, 1}, -1},
        {"dead engaged still counts towards all engaged", {1.f, 3.f}, {0}, {0}, {}, 1},
        {"an unengaged troop keeps the others preferred", {1.f, 3.f}, {0}, {}, {1}, -1},
        {"empty roster", {}, {}, {}, {}, -1},
    };
    // A new fixture for each row, so no roster or engagement carries over.
    for (const TargetCase& c : cases) {
        BattleFixture f;
        PlayerView& me = f.Unit(true, {0.f, 0.f, -10.f});
        PlayerView& other = f.Unit(true, {0.f, 0.f, -12.f});
        std::vector<PlayerView*> opp;
        // Every second opponent stands at z = 40. In the first row the one at x = -3 is about 50
        // away in space and the one at x = 5 only about 11, yet x = -3 must win.
        for (size_t i = 0; i < c.xs.size(); ++i)
            opp.push_back(&f.Unit(false, {c.xs[i], 0.f, 40.f * static_cast<float>(i % 2)}));
        for (int i : c.engaged) opp[static_cast<size_t>(i)]->engagedWithPlayer = &other;
        for (int i : c.dead) opp[static_cast<size_t>(i)]->isDead = true;
        for (int i : c.troops) opp[static_cast<size_t>(i)]->isWallTroop = true;
        PlayerView* got = f.bc->GetClosestOpponent(me);
        PlayerView* want = c.expected < 0 ? nullptr : opp[static_cast<size_t>(c.expected)];
        EXPECT_EQ(got, want) << c.name;
    }
}

// Walls are also ranked by x alone: the one at x = -2, z = 90 beats the one at x = 8, z = 30.
// Broken walls drop out, and a gap of 200 is already too far.
TEST(BattleControllerQueries, ClosestWallAndProximity) {
    BattleFixture f;
    PlayerView& me = f.Unit(true, {0.f, 0.f, 0.f});
    WallView& far = f.Wall(false, {8.f, 0.f, 30.f});
    WallView& near = f.Wall(false, {-2.f, 0.f, 90.f});
    f.Wall(true, {0.f, 0.f, 1.f});  // own walls are never a target
    EXPECT_EQ(f.bc->GetClosestWall(me), &near);
    near.isBroken = true;
    EXPECT_EQ(f.bc->GetClosestWall(me), &far);
    far.transform().SetPosition({200.f, 0.f, 0.f});
    EXPECT_EQ(f.bc->GetClosestWall(me), nullptr);

    // First in roster order within reach, not the closest; troops and the dead passed over.
    PlayerView& a = f.Unit(false, {2.5f, 0.f, 0.f});
    PlayerView& b = f.Unit(false, {1.f, 0.f, 0.f});
    // The unit at 2.5 comes first in the roster and is within 3, so it is returned although the
    // other stands at 1.
    EXPECT_EQ(f.pc->CheckIfOpponentIsClose(me, 3.f), &a);
    EXPECT_EQ(f.pc->GetClosestOpponent(me, me.AnimPosition(), 3.f), &b);
    a.isDead = true;
    EXPECT_EQ(f.pc->CheckIfOpponentIsClose(me, 3.f), &b);
    EXPECT_EQ(f.pc->CheckIfOpponentIsClose(me, 0.5f), nullptr);
    EXPECT_EQ(f.pc->GetClosestOpponent(me, me.AnimPosition(), 1.f), &b) << "the range is inclusive";

    // True only when each opponent left in the roster is a living wall troop, which an empty
    // roster also satisfies.
    EXPECT_FALSE(f.pc->OnlyWallTroopsRemainning());
    b.isWallTroop = true;
    f.pc->RemoveFromRosters(a);
    EXPECT_TRUE(f.pc->OnlyWallTroopsRemainning());
    EXPECT_EQ(f.bc->GetClosestOpponent(me), nullptr);
    b.isDead = true;
    EXPECT_FALSE(f.pc->OnlyWallTroopsRemainning()) << "a dead troop still in the roster";
    f.pc->opponentPlayerViews.clear();
    EXPECT_TRUE(f.pc->OnlyWallTroopsRemainning());
}

// Counts battle ends for as long as it lives. The listener captures this object's address, so it
// must stay where it was built.
struct EndCounter {
    int overs = 0;
    EventSubscription sub{BattleController::OnBattleOver, [this] { ++overs; }};
};

// Each block has its own fixture and counter; the counter is declared last and goes first, so it
// never hears the next block's battle.
TEST(BattleControllerEnd, LossWinAndBothEmptyDecideOnce) {
    {  // the last player unit dies: a loss
        BattleFixture f;
        EndCounter ends;
        PlayerView& mine = f.Unit(true, {});
        f.Unit(false, {});
        f.Go();
        EXPECT_EQ(ends.overs, 0);
        EXPECT_TRUE(LevelController::isLevelRetry) << "undecided counts as a retry";
        f.Kill(mine);
        EXPECT_EQ(ends.overs, 1);
        EXPECT_FALSE(f.bc->PlayerWon());
        EXPECT_TRUE(LevelController::isLevelRetry);
        EXPECT_TRUE(GlobalData::isInGameOver);
        EXPECT_FALSE(GlobalData::isInGamePlay);
        EXPECT_EQ(f.bc->result().how, BattleEnd::Destroyed);
    }
    {  // the last opponent dies: a win; a later death changes no result
        BattleFixture f;
        EndCounter ends;
        PlayerView& mine = f.Unit(true, {});
        PlayerView& theirs = f.Unit(false, {});
        f.Go();
        f.Kill(theirs);
        EXPECT_EQ(ends.overs, 1);
        EXPECT_TRUE(f.bc->PlayerWon());
        EXPECT_FALSE(LevelController::isLevelRetry);
        f.Kill(mine);
        EXPECT_EQ(ends.overs, 1);
        EXPECT_TRUE(f.bc->PlayerWon()) << "the first decision stands";
        EXPECT_FALSE(LevelController::isLevelRetry);
        EXPECT_EQ(f.bc->result().selfCount, 0) << "the counts still follow the rosters";
    }
    {  // both rosters empty in one check: the player wins, once, even checked twice
        BattleFixture f;
        EndCounter ends;
        PlayerView& mine = f.Unit(true, {});
        PlayerView& theirs = f.Unit(false, {});
        f.Go();
        // Done without Kill, which checks after every removal: killing the player's unit that way
        // would decide a loss before the opponent's roster was empty.
        mine.isDead = theirs.isDead = true;
        f.pc->RemoveFromRosters(mine);
        f.pc->RemoveFromRosters(theirs);
        f.bc->CheckBattleOver();
        f.bc->CheckBattleOver();
        EXPECT_EQ(ends.overs, 1);
        EXPECT_TRUE(f.bc->PlayerWon());
    }
    {  // an empty opponent roster at Go is a win at once
        BattleFixture f;
        EndCounter ends;
        f.Unit(true, {});
        f.Go();
        EXPECT_EQ(ends.overs, 1);
        EXPECT_TRUE(f.bc->PlayerWon());
    }
    {  // no check before the battle starts
        BattleFixture f;
        EndCounter ends;
        f.Unit(true, {});
        // The opponent roster is empty here, which would be a win after the start, so only the
        // missing start holds the decision back.
        f.bc->CheckBattleOver();
        EXPECT_EQ(ends.overs, 0);
        EXPECT_FALSE(GlobalData::isInGameOver);
    }
}

TEST(BattleControllerEnd, StalemateAndTimeLimitAreLosses) {
    {
        BattleFixture f;
        EndCounter ends;
        f.Unit(true, {});
        f.Unit(false, {});
        f.Go();
        // 29 s, one short of the 30 s without activity that make a stalemate.
        for (int i = 0; i < 29 * 60; ++i) f.engine.Frame(1.f / 60.f);
        EXPECT_EQ(ends.overs, 0);
        f.bc->ReportActivity();
        for (int i = 0; i < 29 * 60; ++i) f.engine.Frame(1.f / 60.f);
        EXPECT_EQ(ends.overs, 0) << "activity restarted the stalemate clock";
        // Brings the quiet time to 31 s. The clock restarted at 29 s, so the end falls at 29 + 30
        // = 59 s of battle.
        for (int i = 0; i < 2 * 60; ++i) f.engine.Frame(1.f / 60.f);
        EXPECT_EQ(ends.overs, 1);
        EXPECT_EQ(f.bc->result().how, BattleEnd::Stalemate);
        EXPECT_FALSE(f.bc->PlayerWon());
        EXPECT_TRUE(LevelController::isLevelRetry);
        EXPECT_NEAR(f.bc->result().endTime, 59.f, 0.1f);
    }
    {
        BattleFixture f;
        EndCounter ends;
        f.Unit(true, {});
        f.Unit(false, {});
        f.Go();
        // Activity every 600 frames, or 10 s, keeps the stalemate away so that the 180 s limit is
        // what ends the battle. The cap of 181 s stops the loop if no end comes.
        for (int i = 0; i < 181 * 60 && ends.overs == 0; ++i) {
            if (i % 600 == 0) f.bc->ReportActivity();
            f.engine.Frame(1.f / 60.f);
        }
        EXPECT_EQ(ends.overs, 1);
        EXPECT_EQ(f.bc->result().how, BattleEnd::TimeLimit);
        EXPECT_NEAR(f.bc->result().endTime, 180.f, 0.05f);
    }
}

// The speed-up before the start must be undone by it, and the one in force at the last kill by the
// end of the battle.
TEST(BattleControllerSpeed, TogglesAndEveryStartAndEndIsNormal) {
    BattleFixture f;
    f.Unit(true, {});
    PlayerView& theirs = f.Unit(false, {});
    f.bc->SpeedUpBattle();
    f.Go();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f) << "a battle starts at normal speed";
    f.bc->SpeedUpBattle();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.35f);
    f.bc->NormalBattle();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    f.bc->SpeedUpBattle();
    EXPECT_TRUE(f.bc->isSpeedingUp);
    f.Kill(theirs);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f) << "and ends at normal speed";
    EXPECT_FALSE(f.bc->isSpeedingUp);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

// The fixture binds an empty store, so the first reads return the defaults and later writes can be
// looked up in it directly.
TEST(HitPointSettings, KeysDefaultsAndWrites) {
    BattleFixture f;
    EXPECT_EQ(PlayerController::PercentageIncreasedPlayerHP(), 80);
    EXPECT_EQ(PlayerController::PercentageIncreasedEnemyHP(), 80);
    // These words are part of the stored keys, so each must match letter for letter,
    // "ballon_shoter" included; under a changed spelling, values saved earlier would no longer be
    // found.
    const std::vector<std::pair<UnitType, std::string>> keys = {
        {UnitType::Shield_Man, "shieldman"}, {UnitType::Clubber, "clubber"},
        {UnitType::Stoner, "stoner"},         {UnitType::Potionseller, "potionseller"},
        {UnitType::Mage, "mage"},             {UnitType::Archer, "archer"},
        {UnitType::Samurai, "samurai"},       {UnitType::Spearman, "spearman"},
        {UnitType::Balloon_Shooter, "ballon_shoter"}, {UnitType::Berserker, "berserker"},
        {UnitType::Bomb_Carrier, "bomb_carrier"},     {UnitType::Boar_Rider, "boar_rider"},
        {UnitType::Giant, "giant"},           {UnitType::Catapult, "catapult"}};
    for (const auto& [type, word] : keys) {
        EXPECT_EQ(PlayerController::BaseHPKey(type, true), "player_" + word + "_hp");
        EXPECT_EQ(PlayerController::BaseHPKey(type, false), "enemy_" + word + "_hp");
    }
    EXPECT_EQ(PlayerController::BaseHP(UnitType::Samurai, true), 400);
    EXPECT_EQ(PlayerController::BaseHP(UnitType::Giant, false), 500);
    EXPECT_EQ(PlayerController::BaseHP(UnitType::Archer, false), 100);
    EXPECT_TRUE(PlayerController::BaseHPKey(UnitType::None, true).empty());
    // Writes the enemy key alone, so the player's clubber still reads its default of 100.
    PlayerController::SetBaseHP(UnitType::Clubber, false, 250);
    EXPECT_EQ(f.store.GetInt("enemy_clubber_hp"), 250);
    EXPECT_EQ(PlayerController::BaseHP(UnitType::Clubber, true), 100) << "the sides are separate";
    PlayerController::SetPercentageIncreasedPlayerHP(37);
    EXPECT_EQ(f.store.GetInt("percentageIncreasedPlayerHP"), 37);
}
}  // namespace

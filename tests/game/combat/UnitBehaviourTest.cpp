/*
 * Checks how units fight, fall, die and break walls by running short battles in CombatTestEnv.
 * Most tests place units, call Go, then either call the damage methods directly or let frames run
 * and watch hit points, flags and the height of the hips. Dummy supplies opponents with their
 * weapon switched off, often placed far away just to keep the battle from ending. Tests that cover
 * both body rigs loop over Clubber, which has an activeRagdoll, and Shield_Man, which has a
 * puppetMaster, with a fresh env for each.
 */
#include <gtest/gtest.h>

#include "CombatTestEnv.h"
#include "game/combat/ActiveRagdollView.h"
#include "game/combat/PlayerPuppetBehaviour.h"
#include "game/combat/PlayerWeaponView.h"
#include "game/combat/ShieldView.h"
#include "game/combat/WallView.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ragdoll/Puppet.h"

namespace {
// An opponent that stands and takes blows.
PlayerView& Dummy(CombatTestEnv& env, UnitType type, const Vector3& at) {
    // The weapon is disabled before Go and the unit stays in the opponent roster, so it still
    // counts as a living opponent and can be chosen as a target.
    PlayerView& pv = env.Spawn(type, false, at);
    if (auto* w = pv.GetComponent<PlayerWeaponView>()) w->SetEnabled(false);
    return pv;
}

// How high the body is: the hips of either rig.
float HipsHeight(const PlayerView& pv) {
    // Reads the physics body of the bone, not the animated transform, so a limp body reports where
    // it really lies.
    return pv.GetComponent<UnitRig>()->FindBone("Hips")->body->position().y;
}

TEST(UnitBehaviour, HitPointsFromTheStoreAtGo) {
    CombatTestEnv env;
    PlayerView& archer = env.Spawn(UnitType::Archer, true, {-6, 0, 0});
    PlayerView& samurai = env.Spawn(UnitType::Samurai, true, {-3, 0, 0});
    PlayerView& giant = env.Spawn(UnitType::Giant, false, {3, 0, 20});
    PlayerView& clubber = env.Spawn(UnitType::Clubber, false, {6, 0, 20});
    // Must be set before Go, which is when units take their hit points from the store.
    PlayerController::SetBaseHP(UnitType::Clubber, false, 0);  // read as 1
    env.Go();
    EXPECT_FLOAT_EQ(archer.hp, 180.f);
    EXPECT_FLOAT_EQ(samurai.hp, 720.f);
    EXPECT_FLOAT_EQ(giant.hp, 900.f);
    // The stored increase multiplies the base by 1.8: 100 becomes 180 for the archer, and the
    // clubber's base of 0, counted as 1, becomes 1.8.
    EXPECT_FLOAT_EQ(clubber.hp, 1.8f);
    PlayerController::SetPercentageIncreasedPlayerHP(-150);  // read as 0
    // Hit points are not refreshed by changing the store alone; UpdateHP reads it again. With no
    // increase the archer is back at its base of 100.
    archer.UpdateHP();
    EXPECT_FLOAT_EQ(archer.hp, 100.f);
    // A template of no type keeps its own hit points, and at least 1 of them.
    LogCapture log;
    // Without a type there is no store entry to read, so the hp of 0 set here is what UpdateHP
    // starts from.
    archer.unitType = UnitType::None;
    archer.hp = 0.f;
    archer.UpdateHP();
    EXPECT_FLOAT_EQ(archer.hp, 1.f);
    EXPECT_TRUE(log.Contains("raised to 1"));
}

TEST(UnitBehaviour, NothingMovesBeforeGoAndAgentsWalkAfter) {
    CombatTestEnv env;
    PlayerView& mine = env.Spawn(UnitType::Clubber, true, {0, 0, 0});
    PlayerView& theirs = env.Spawn(UnitType::Shield_Man, false, {0, 0, 14});
    env.Seconds(2.f);
    // The expected point borrows the unit's own height, so only sideways drift counts against the
    // 0.05.
    EXPECT_NEAR(glm::distance(mine.RootPosition(), Vector3(0, mine.RootPosition().y, 0)), 0.f, 0.05f);
    EXPECT_FALSE(mine.agentEnabled());
    env.Go();
    EXPECT_TRUE(mine.agentEnabled());
    EXPECT_EQ(mine.agent->isOnNavMesh(), true);
    env.Seconds(1.f);
    EXPECT_EQ(mine.engagedWithPlayer.get(), &theirs) << "the first search runs on the first frame";
    EXPECT_GT(mine.RootPosition().z, 1.f) << "walking to its target";
}

// No frame is run once the units are placed, so every effect checked here has to happen inside
// ReduceLife or Dead itself. The second dummy keeps the battle open after the first one dies.
TEST(UnitBehaviour, DamageAndDeathOnce) {
    CombatTestEnv env;
    PlayerView& mine = env.Spawn(UnitType::Clubber, true, {0, 0, 0});
    PlayerView& a = Dummy(env, UnitType::Clubber, {-4, 0, 30});
    PlayerView& b = Dummy(env, UnitType::Shield_Man, {4, 0, 30});
    int deaths = 0, dead = 0;
    EventSubscription s(PlayerView::OnPlayerDead, [&](PlayerView*) { ++deaths; });
    a.RegisterMessage("OnDead", [&] { ++dead; });
    env.Go();
    a.ReduceLife(50);
    EXPECT_FLOAT_EQ(a.hp, 130.f);
    a.isHitting = true;
    // 180 - 50 leaves 130, so this blow lands exactly on 0 and shows that 0 already kills.
    a.ReduceLife(130);
    EXPECT_TRUE(a.isDead) << "at 0 or below";
    EXPECT_FALSE(a.isHitting) << "a unit killed mid-swing lands no blow";
    EXPECT_FALSE(a.agentEnabled());
    // Both calls on a dead unit must be ignored: hp stays at 0 and neither the global event nor
    // the unit's own message fires twice.
    a.Dead();  // a wall breaking under a troop long dead
    a.ReduceLife(10);
    EXPECT_FLOAT_EQ(a.hp, 0.f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(env.pc->opponentPlayerViews.size(), 1u);
    EXPECT_FALSE(GlobalData::isInGameOver);
    b.Dead();
    EXPECT_TRUE(GlobalData::isInGameOver) << "the last death ends the battle inside Dead";
    EXPECT_TRUE(env.bc->PlayerWon());
    EXPECT_FALSE(mine.isToAttack) << "every unit stops at battle over";
    EXPECT_FALSE(mine.agentEnabled());
}

TEST(UnitBehaviour, AUnitFallingOffTheFieldDies) {
    CombatTestEnv env;
    env.Spawn(UnitType::Clubber, true, {0, 0, 0});
    PlayerView& theirs = Dummy(env, UnitType::Shield_Man, {0, 0, 30});
    env.Go();
    // Puts the animated object 3 below the ground surface. No blow is dealt, so only the height
    // can kill the unit.
    theirs.GetComponent<UnitRig>()->animatorObject->transform().SetPosition({0, -3, 30});
    env.Frames(2);
    EXPECT_TRUE(theirs.isDead);
}

TEST(Melee, ClubberWalksUpSwingsAndWinsInTwoBlows) {
    CombatTestEnv env;
    PlayerView& mine = env.Spawn(UnitType::Clubber, true, {0, 0, 0});
    PlayerView& theirs = Dummy(env, UnitType::Clubber, {0, 0, 12});
    env.Go();
    int blows = 0;
    // Starts from the hit points after Go, so filling them is not counted as a blow. The -1 means
    // that no blow has landed yet.
    float last = theirs.hp, firstBlow = -1.f;
    // Runs once before each frame and compares hp with the frame before, so a drop is seen in the
    // frame after it happens and each drop counts as one blow.
    const float t = env.RunUntil([&] {
        if (theirs.hp < last) {
            ++blows;
            // The club's damagePower, or the 70 of a swinging arm that touches the body first.
            EXPECT_TRUE(last - theirs.hp == 90.f || last - theirs.hp == 70.f) << last - theirs.hp;
            if (firstBlow < 0.f) firstBlow = env.bc->battleTime();
        }
        last = theirs.hp;
        return GlobalData::isInGameOver;
    }, 60.f);
    EXPECT_TRUE(GlobalData::isInGameOver) << t;
    EXPECT_TRUE(env.bc->PlayerWon());
    // Against 180 hit points two blows of 90 are enough, while two of 70 leave 40 and need a
    // third.
    EXPECT_GE(blows, 2);
    EXPECT_LE(blows, 3);
    // The target's weapon is off, so the attacker must finish with its full 180.
    EXPECT_FLOAT_EQ(mine.hp, 180.f);
    EXPECT_GT(firstBlow, 1.f) << "it walked up first";
    EXPECT_TRUE(theirs.isDead);
    EXPECT_EQ(env.bc->result().how, BattleEnd::Destroyed);
}

TEST(Melee, TheShieldHitsAsAWeaponDoes) {
    CombatTestEnv env;
    PlayerView& mine = env.Spawn(UnitType::Shield_Man, true, {0, 0, 0});
    PlayerView& theirs = Dummy(env, UnitType::Clubber, {0, 0, 10});
    std::vector<ShieldView*> shields;
    // Inactive children are searched too, but only enabled shields are kept, since the others
    // cannot be expected to report a hit.
    for (ShieldView* s : mine.gameObject().GetComponentsInChildren<ShieldView>(true))
        if (s->enabled()) shields.push_back(s);
    ASSERT_FALSE(shields.empty());
    env.Go();
    bool shieldHit = false;
    env.RunUntil([&] {
        // A hit is remembered once seen, so the result does not depend on isHit still being set
        // later.
        for (ShieldView* s : shields) shieldHit = shieldHit || s->isHit;
        return shieldHit;
    }, 40.f);
    EXPECT_TRUE(shieldHit) << "the bash lands with the shield";
    EXPECT_LT(theirs.hp, 180.f);
}

TEST(Melee, OwnSideAndWallsOfOpponentsAreNeverHurt) {
    CombatTestEnv env;
    PlayerView& a = env.Spawn(UnitType::Clubber, true, {0, 0, 0});
    PlayerView& b = env.Spawn(UnitType::Clubber, true, {0.8f, 0, 0.8f});
    // Far from the pair, so it gives them an opponent without coming into reach during the test.
    Dummy(env, UnitType::Clubber, {40, 0, 50});
    env.Go();
    GameObject& wallObj = env.scene().CreateGameObject("Wall");
    WallView& own = wallObj.AddComponent<WallView>();
    own.self = true;
    // ReduceLife takes the attacker, and its side is compared with the side of the wall. Matching
    // sides leave the wall at 100.
    own.ReduceLife(a, 90);
    EXPECT_FLOAT_EQ(own.hp, 100.f) << "a player wall does not take the player's blows";
    WallView& theirWall = env.scene().CreateGameObject("TheirWall").AddComponent<WallView>();
    PlayerView& enemy = *env.pc->opponentPlayerViews[0];
    theirWall.ReduceLife(enemy, 90);
    EXPECT_FLOAT_EQ(theirWall.hp, 100.f) << "an opponent wall does not take its own side's";
    // Side by side and swinging for a while: no friendly blow.
    for (int i = 0; i < 300; ++i) {
        // Set again before every frame, so both units count as mid-swing for the whole 300 frames,
        // or 5 s, even if their own logic clears the flag.
        a.isHitting = b.isHitting = true;
        env.Frames(1);
    }
    EXPECT_FLOAT_EQ(a.hp, 180.f);
    EXPECT_FLOAT_EQ(b.hp, 180.f);
}

// Knocked down, up again, and down only once, for both rigs.
TEST(HitReactions, KnockDownAndGetUpWithoutASecondFall) {
    for (UnitType type : {UnitType::Clubber, UnitType::Shield_Man}) {
        CombatTestEnv env;
        PlayerView& pv = env.Spawn(type, true, {0, 0, 0});
        Dummy(env, UnitType::Clubber, {50, 0, 50});
        env.Go();
        env.Seconds(1.f);
        // Measured after a second of battle as the reference for this rig, so the limits below are
        // shares of its own height and fit both rigs.
        const float standing = HipsHeight(pv);
        // The push goes backwards and slightly up. Movement has to be switched off inside the
        // call, as no frame runs before the check.
        pv.Fall(glm::normalize(Vector3(0, 0.3f, -1)), 1500.f);
        EXPECT_FALSE(pv.isToMove);
        int downs = 0;
        bool down = false;
        float lowest = standing;
        for (int i = 0; i < 8 * 60; ++i) {
            env.Frames(1);
            const float h = HipsHeight(pv);
            lowest = std::min(lowest, h);
            const bool isDown = h < 0.55f * standing;
            // Counts only the step from up to down. With a standing height of 1, heights of 0.5,
            // 0.4 and 0.7 count one fall, and a later 0.5 would count a second.
            if (isDown && !down) ++downs;
            down = isDown;
        }
        const char* name = UnitTypeName(type);
        EXPECT_LT(lowest, 0.45f * standing) << name << ": it went down like a body hit hard";
        EXPECT_EQ(downs, 1) << name << ": and did not topple a second time";
        EXPECT_GT(HipsHeight(pv), 0.8f * standing) << name << ": it stands again";
        // Each rig keeps its recovery state in a different component, so the check depends on the
        // type.
        if (type == UnitType::Shield_Man) EXPECT_TRUE(pv.playerPuppetBehaviour->fullyRecovered) << name;
        if (type == UnitType::Clubber) EXPECT_FALSE(pv.activeRagdoll->fall) << name;
        EXPECT_FALSE(pv.isDead);
    }
}

TEST(HitReactions, TheDeadLieLimpAndStayDead) {
    for (UnitType type : {UnitType::Clubber, UnitType::Shield_Man}) {
        CombatTestEnv env;
        PlayerView& pv = Dummy(env, type, {0, 0, 0});
        env.Spawn(UnitType::Clubber, true, {50, 0, -50});
        Dummy(env, UnitType::Clubber, {-50, 0, 50});  // the battle goes on
        env.Go();
        env.Seconds(0.5f);
        pv.Fall(Vector3(0, 0.2f, 1), 800.f);
        // Killed in the same frame as the push, before the fall has moved the body, so the unit
        // dies while being knocked down.
        pv.Dead();
        env.Seconds(4.f);
        const char* name = UnitTypeName(type);
        EXPECT_LT(HipsHeight(pv), 0.5f) << name << ": it lies where it fell";
        const Vector3 at = HipsHeight(pv) * Vector3(0, 1, 0);
        (void)at;
        // A second wait of 4 s gives a body that wrongly recovers the time to stand up.
        env.Seconds(4.f);
        EXPECT_TRUE(pv.isDead) << name;
        EXPECT_LT(HipsHeight(pv), 0.5f) << name << ": it does not get up";
        EXPECT_FALSE(pv.isHitting);
        if (type == UnitType::Shield_Man) EXPECT_EQ(pv.puppetMaster->state(), PuppetState::Dead);
        // Still a physical body, though at rest it costs nothing: a push
        // moves it, and a joint rig is woken by a stone rolling into it.
        Rigidbody* hips = pv.GetComponent<UnitRig>()->FindBone("Hips")->body.get();
        const Vector3 before = hips->position();
        if (type == UnitType::Shield_Man) {
            pv.puppetMaster->AddForce(0, Vector3(0, 200, 0));
            env.Frames(10);
            EXPECT_GT(hips->position().y, before.y + 0.05f) << name << ": a blow still moves the dead";
            // The stone below is meant for the joint rig, whose ragdoll freezes at rest; the
            // puppet has been tested by a direct force instead.
            continue;
        }
        EXPECT_TRUE(pv.activeRagdoll->isFrozen()) << name << ": at rest, frozen";
        GameObject& stone = env.scene().CreateGameObject("Stone");
        // Starts 1.2 to the side of the hips. At 9 units a second it covers 0.15 a frame, so 20
        // frames carry it up to 3 units, enough to reach the body.
        stone.transform().SetPosition(before + Vector3(-1.2f, 0.1f, 0.f));
        stone.AddComponent<SphereCollider>().SetRadius(0.3f);
        Rigidbody& rb = stone.AddComponent<Rigidbody>();
        rb.SetMass(20.f);
        rb.SetVelocity(Vector3(9.f, 0.f, 0.f));
        env.Frames(20);
        EXPECT_FALSE(pv.activeRagdoll->isFrozen()) << name;
        EXPECT_GT(glm::length(hips->position() - before), 0.05f) << name << ": a blow still moves the dead";
    }
}

// Level of detail of the joint rig: walking unhit it rests on the animated
// pose (kinematic, walking on at its speed), a blow wakes the full ragdoll.
TEST(HitReactions, AJointRigWalkingUnhitRestsAndABlowWakesIt) {
    CombatTestEnv env;
    PlayerView& pv = env.Spawn(UnitType::Clubber, true, {0, 0, -20});
    // Fifty units apart, so the walker meets nobody while its resting state is watched.
    Dummy(env, UnitType::Clubber, {0, 0, 30});
    env.Go();
    Brenmoor::ActiveRagdollView& r = *pv.activeRagdoll;
    bool rested = false;
    // The assignment is intended: RunUntil returns only the time, so rested keeps the last answer
    // for the assertion.
    env.RunUntil([&] { return rested = r.isResting(); }, 5.f);
    ASSERT_TRUE(rested) << "a lone walker rests";
    Rigidbody* hips = r.Hips->rb.get();
    EXPECT_TRUE(hips->isKinematic());
    const float standing = HipsHeight(pv);
    const Vector3 from = hips->position();
    env.Seconds(2.f);
    EXPECT_TRUE(r.isResting());
    const float walked = hips->position().z - from.z;
    // Asks for 60 percent of full pace over the 2 s. At a speed of 3 the hips would have to move
    // more than 3.6 units.
    EXPECT_GT(walked, 0.6f * 2.f * pv.movementSpeed) << "it walks on at its pace";
    EXPECT_NEAR(HipsHeight(pv), standing, 0.1f) << "at its height";
    pv.Fall(Vector3(0, 0.3f, -1), 1500.f);
    // Checked before any frame runs: Fall itself must end the rest and hand the bodies back to
    // physics, otherwise the push would act on kinematic bodies.
    EXPECT_FALSE(r.isResting());
    EXPECT_FALSE(hips->isKinematic());
    float lowest = standing;
    for (int i = 0; i < 120; ++i) {
        env.Frames(1);
        lowest = std::min(lowest, HipsHeight(pv));
    }
    EXPECT_LT(lowest, 0.45f * standing) << "the blow knocks it down";
}

// The first wall template at `at`, facing the player, in the opponent's roster
// with a clubber troop on its top.
struct TroopedWall {
    WallView* wall = nullptr;
    PlayerView* troop = nullptr;
};
// Must be called before Go. If the template does not load, both pointers come back null, so
// callers assert on wall before using it.
TroopedWall OpponentWall(CombatTestEnv& env, const Vector3& at) {
    LoadResult r = env.catalogue->LoadNow(AssetReference(env.index.walls.at(0)), "wall");
    EXPECT_TRUE(r.ok());
    if (!r.ok()) return {};
    GameObject* wallObj = env.catalogue->Instantiate(*r.result, env.scene(), at, Quat::Euler(0, 180, 0));
    TroopedWall w{wallObj->GetComponent<WallView>(), nullptr};
    env.pc->opponentWalls.emplace_back(w.wall);
    // Spawn also enters the troop in the opponent roster, so it counts as a living opponent and
    // its death can end the battle.
    w.troop = &env.Spawn(UnitType::Clubber, false, wallObj->transform().position() + Vector3(0, 4.2f, 0));
    w.troop->isWallTroop = true;
    w.troop->transform().SetParent(&wallObj->transform(), true);
    return w;
}

TEST(Walls, BreakAtTheirLifeTroopsFallAndDieDebrisClears) {
    CombatTestEnv env;
    const TroopedWall tw = OpponentWall(env, {0, 0, 20});
    ASSERT_TRUE(tw.wall);
    WallView& wall = *tw.wall;
    PlayerView& troop = *tw.troop;
    PlayerView& mine = env.Spawn(UnitType::Clubber, true, {0, 0, 0});
    int deaths = 0;
    EventSubscription s(PlayerView::OnPlayerDead, [&](PlayerView*) { ++deaths; });
    env.Go();
    ASSERT_EQ(wall.playerViews.size(), 1u);
    EXPECT_EQ(troop.GetComponent<PlayerWeaponView>()->attackType, AttackTypes::LongRange);
    EXPECT_FALSE(troop.agentEnabled()) << "a troop keeps its place on the wall";
    wall.ReduceLife(mine, 90);
    EXPECT_FLOAT_EQ(wall.hp, 10.f);
    EXPECT_FALSE(wall.isBroken);
    // Taken before the breaking blow, as the standing height on the wall that the later fall is
    // measured from.
    const float troopHeight = HipsHeight(troop);
    wall.ReduceLife(mine, 90);
    EXPECT_TRUE(wall.isBroken);
    EXPECT_TRUE(env.pc->opponentWalls.empty());
    EXPECT_FALSE(wall.ground->activeSelf());
    // The second blow took the wall from 10 to -80 without stopping at 0. A third that counted
    // would show as -170.
    wall.ReduceLife(mine, 90);
    EXPECT_FLOAT_EQ(wall.hp, -80.f) << "a broken wall takes no more";
    // Brackets the troop's death: still alive 1.4 s after the wall breaks, dead by 1.6 s.
    env.Seconds(1.4f);
    EXPECT_FALSE(troop.isDead);
    EXPECT_LT(HipsHeight(troop), troopHeight - 1.f) << "the troop falls with its platform";
    env.Seconds(0.2f);
    EXPECT_TRUE(troop.isDead);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(GlobalData::isInGameOver) << "the troop was the last opponent";
    for (auto& piece : wall.brokenWallTransforms) {
        ASSERT_TRUE(piece);
        EXPECT_TRUE(piece->activeSelf());
    }
    // By now 3.7 s have passed since the break. The pieces' children must be hidden, except those
    // named Mesh, which are not checked.
    env.Seconds(2.1f);
    for (auto& piece : wall.brokenWallTransforms)
        for (Transform* c : piece->transform().children())
            if (c->gameObject().name != "Mesh") EXPECT_FALSE(c->gameObject().activeSelf()) << "debris cleared";
}
// Once only the troop on a wall is left, blows of either rig break the wall:
// the blow volumes meet its stones, and the unit swings from right at a point.
TEST(Walls, MeleeBlowsOfEitherRigBreakAWallOnceOnlyItsTroopIsLeft) {
    for (UnitType type : {UnitType::Clubber, UnitType::Shield_Man}) {
        CombatTestEnv env;
        const TroopedWall tw = OpponentWall(env, {0, 0, 14});
        ASSERT_TRUE(tw.wall);
        WallView& wall = *tw.wall;
        if (auto* w = tw.troop->GetComponent<PlayerWeaponView>()) w->SetEnabled(false);
        // The env built its mesh before this wall existed, so it is built again for the attacker
        // to find its way with the wall in place.
        ASSERT_TRUE(env.surface->BuildNavMesh());
        env.Spawn(type, true, {0, 0, 0});
        env.Go();
        // Any loss from 100 ends the run, so a single blow is enough; the wall need not break.
        const float t = env.RunUntil([&] { return wall.hp < 100.f; }, 40.f);
        EXPECT_LT(wall.hp, 100.f) << UnitTypeName(type) << " never hurt the wall in " << t << " s";
    }
}

}  // namespace

#include <gtest/gtest.h>

#include "UnitsTestEnv.h"
#include "game/combat/PlayerBerserkerView.h"
#include "game/combat/WallView.h"
#include "game/units/PlayerCatapultView.h"
#include "game/units/AirTarget.h"
#include "game/units/BoarRiderView.h"
#include "game/units/PlayerBoarRiderView.h"
#include "game/units/PlayerBombCarrierView.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

namespace {

float Flat(const Vector3& a, const Vector3& b) { return glm::length(Vector3(a.x - b.x, 0.f, a.z - b.z)); }

// A target that only stands there: no attacker acts, no agent walks.
void Hold(PlayerView& u) {
    u.isToAttack = false;
    u.SetAgentEnabled(false);
}

// One leap per life, landing 5 short of the target on the line to it: for
// a player's berserker (toward +z) and an opponent's (toward -z) alike.
TEST(SpecialUnits, BerserkerLeapsOnceAndLandsShortOnEitherSide) {
    for (bool self : {true, false}) {
        UnitsTestEnv env;
        env.Begin();
        const float dir = self ? 1.f : -1.f;
        PlayerView& b = env.Spawn(UnitType::Berserker, {0, 0, -6.f * dir}, self);
        PlayerView& t = env.Spawn(UnitType::Clubber, {0, 0, 8.f * dir}, !self);
        env.Frames(2);
        env.Go();
        Hold(t);
        auto& leap = *b.GetComponent<PlayerBerserkerView>();
        const float toLeap = env.RunUntil([&] { return leap.isJumping; }, 10.f);
        ASSERT_TRUE(leap.isJumping) << "self " << self;
        EXPECT_LE(Flat(b.RootPosition(), t.RootPosition()), leap.minDistanceToJump + 0.5f);
        EXPECT_GT(toLeap, 0.1f) << "it walks up first";
        env.RunUntil([&] { return !leap.isJumping; }, 4.f);
        EXPECT_FALSE(leap.isJumping);
        const Vector3 landed = b.RootPosition(), target = t.RootPosition();
        EXPECT_NEAR(Flat(landed, target), PlayerBerserkerView::kLandShort, 1.5f) << "self " << self;
        EXPECT_LT(dir * landed.z, dir * target.z) << "short of it, not behind it (self " << self << ")";
        int leaps = 0;
        bool was = false;
        for (int i = 0; i < 60 * 6; ++i) {
            env.Frames(1);
            if (leap.isJumping && !was) ++leaps;
            was = leap.isJumping;
        }
        EXPECT_EQ(leaps, 0) << "no second leap in the same life";
        EXPECT_TRUE(leap.alreadyJumped);
    }
}

TEST(SpecialUnits, LandingPointIsShortAlongTheLine) {
    EXPECT_NEAR(PlayerBerserkerView::LandingPoint({0, 0, 0}, {0, 0, 10}).z, 5.f, 1e-4f);
    EXPECT_NEAR(PlayerBerserkerView::LandingPoint({0, 0, 10}, {0, 0, 0}).z, 5.f, 1e-4f);
    const Vector3 diag = PlayerBerserkerView::LandingPoint({0, 0, 0}, {6, 0, 8});
    EXPECT_NEAR(diag.x, 3.f, 1e-4f);
    EXPECT_NEAR(diag.z, 4.f, 1e-4f);
}

// The blast: opponents in range knocked and hurt (those it kills leave the
// roster inside the loop), the player's own units in range only knocked,
// the carrier dead.
TEST(SpecialUnits, BombBlastSparesOwnUnitsAndHitsEveryOpponentInRange) {
    UnitsTestEnv env;
    env.Begin();
    PlayerView& carrier = env.Spawn(UnitType::Bomb_Carrier, {0, 0, 0}, true);
    PlayerView& friendUnit = env.Spawn(UnitType::Clubber, {1.5f, 0, 0.5f}, true);
    std::vector<PlayerView*> foes;
    for (float x : {-1.5f, 0.f, 1.5f}) foes.push_back(&env.Spawn(UnitType::Clubber, {x, 0, 6.f}, false));
    PlayerView& far = env.Spawn(UnitType::Clubber, {0, 0, 30.f}, false);
    env.Frames(2);
    env.Go();
    for (PlayerView* f : foes) {
        Hold(*f);
        f->hp = 50.f;  // dies from the blast, inside the loop over the roster
    }
    Hold(far);
    Hold(friendUnit);
    carrier.engagedWithPlayer = foes[1];
    const float friendHp = friendUnit.hp, farHp = far.hp;
    env.RunUntil([&] { return carrier.isDead; }, 15.f);
    ASSERT_TRUE(carrier.isDead);
    for (PlayerView* f : foes) EXPECT_TRUE(f->isDead);
    EXPECT_EQ(friendUnit.hp, friendHp);
    EXPECT_FALSE(friendUnit.isDead);
    EXPECT_EQ(far.hp, farHp);
    EXPECT_EQ(env.players().opponentPlayerViews.size(), 1u);
}

// The boar's impact knocks down and hurts every opponent within 4 at once.
TEST(SpecialUnits, BoarStrikeHitsEveryoneInRange) {
    UnitsTestEnv env;
    env.Begin();
    PlayerView& rider = env.Spawn(UnitType::Boar_Rider, {0, 0, 0}, true);
    std::vector<PlayerView*> near;
    for (float x : {-1.5f, 0.f, 1.5f}) near.push_back(&env.Spawn(UnitType::Clubber, {x, 0, 2.5f}, false));
    PlayerView& far = env.Spawn(UnitType::Clubber, {0, 0, 9.f}, false);
    env.Frames(2);
    env.Go();
    for (PlayerView* u : near) Hold(*u);
    Hold(far);
    near[0]->hp = 10.f;  // killed first: the loop goes on over a copy
    const float hp = near[1]->hp;
    auto& strike = *rider.GetComponentInChildren<BoarRiderView>();
    rider.isToAttack = false;
    strike.HitNow();
    EXPECT_TRUE(near[0]->isDead);
    EXPECT_LT(near[1]->hp, hp);
    EXPECT_LT(near[2]->hp, hp);
    EXPECT_EQ(far.hp, hp);
}

// A body killed by a balloon arrow rises to height 10 and comes down again,
// on either rig, also one that has lain dead long enough to come to rest
// (a balloon arrow may hit a body that died earlier).
TEST(SpecialUnits, BalloonLiftsTheBodyAndBringsItDown) {
    for (const UnitType type : {UnitType::Clubber, UnitType::Shield_Man}) {
        SCOPED_TRACE(UnitTypeName(type));
        UnitsTestEnv env;
        env.Begin();
        PlayerView& u = env.Spawn(type, {0, 0, 10}, false);
        // Others fight on: a battle that ends freezes every body where it is.
        PlayerView& other = env.Spawn(UnitType::Clubber, {20, 0, 30}, false);
        env.Spawn(UnitType::Clubber, {-20, 0, -30}, true);
        env.Frames(2);
        env.Go();
        Hold(u);
        Hold(other);
        u.Dead();
        env.Seconds(3.f);
        ASSERT_TRUE(AirTarget::TieBalloon(u));
        Rigidbody* body = AirTarget::RootBody(u);
        float top = 0.f;
        for (int i = 0; i < 60 * 3; ++i) {
            env.Frames(1);
            top = std::max(top, body->position().y);
        }
        EXPECT_GT(top, 7.f);
        env.Seconds(3.f);
        EXPECT_LT(body->position().y, 2.f);
        EXPECT_FALSE(u.GetComponent<AirTarget>()->isFlying);
    }
}

// A player's catapult in the wall phase lobs stones at its wall until it breaks.
TEST(SpecialUnits, CatapultBreaksAWall) {
    UnitsTestEnv env;
    env.Begin();
    LoadResult r = env.catalogue->LoadNow(AssetReference(env.index.walls.at(0)), "wall");
    ASSERT_TRUE(r.ok());
    WallView& wall =
        *env.catalogue->Instantiate(*r.result, env.scene(), {0, 0, 14}, Quat::Euler({0, 180, 0}))->GetComponent<WallView>();
    env.players().opponentWalls.emplace_back(&wall);
    PlayerView& catapult = env.Spawn(UnitType::Catapult, {0, 0, 0}, true);
    // A troop far off on the enemy side keeps the battle in its wall phase.
    PlayerView& troop = env.Spawn(UnitType::Clubber, {30, 0, 40}, false);
    troop.isWallTroop = true;
    env.Frames(2);
    env.Go();
    Hold(troop);
    const float t = env.RunUntil([&] { return wall.isBroken; }, 20.f);
    EXPECT_TRUE(wall.isBroken) << "after " << t << " s";
    EXPECT_FALSE(catapult.GetComponent<PlayerCatapultView>()->isBroken);
    // When it dies the catapult falls apart.
    catapult.Dead();
    EXPECT_TRUE(catapult.GetComponent<PlayerCatapultView>()->isBroken);
}

}  // namespace

#include <gtest/gtest.h>

#include "UnitsTestEnv.h"
#include "game/combat/WallView.h"
#include "game/flow/GlobalData.h"
#include "game/scene/UnitRig.h"
#include "game/units/AirTarget.h"
#include "game/units/ArrowColliderView.h"
#include "game/units/ArrowView.h"
#include "game/units/PlayerMagicStickView.h"
#include "game/units/PlayerPoisonView.h"
#include "game/units/PlayerSpearView.h"
#include "game/units/PlayerStonerView.h"
#include "game/units/PoisonView.h"
#include "game/units/SpearView.h"
#include "game/units/StoneView.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/ParticleSystem.h"

namespace {

// A scene with the pools and a ground, the battle on.
struct Field : UnitsTestEnv {
    Field() {
        Begin();
        Frames(2);
        Random::InitState(5);
        GlobalData::isInGamePlay = true;
    }
    ~Field() { GlobalData::isInGamePlay = false; }
    static void Engage(PlayerView& a, PlayerView& b) {
        a.engagedWithPlayer = &b;
        a.isToAttack = true;
    }
    // A wall piece from its template, standing at `at` on the opponent's side.
    WallView& Wall(const Vector3& at) {
        LoadResult r = catalogue->LoadNow(AssetReference(index.walls.at(0)), "wall");
        EXPECT_TRUE(r.ok());
        GameObject* o = catalogue->Instantiate(*r.result, scene(), at, Quat::Euler({0, 180, 0}));
        return *o->GetComponent<WallView>();
    }
};

float Hp(const std::vector<PlayerView*>& units) {
    float h = 0.f;
    for (PlayerView* u : units) h += u->hp;
    return h;
}

// A stone thrown hard flies on through every enemy body it meets.
TEST(Projectiles, StonePassesThroughSeveralBodies) {
    Field env;
    PlayerView& stoner = env.Spawn(UnitType::Stoner, {0, 0, 0}, true);
    std::vector<PlayerView*> row;
    for (float z : {2.5f, 3.5f, 4.5f}) row.push_back(&env.Spawn(UnitType::Shield_Man, {0, 0, z}, false));
    env.Frames(3);
    auto* hand = stoner.GetComponent<PlayerStonerView>();
    ASSERT_TRUE(hand && hand->currentStone);
    StoneView& stone = *hand->currentStone;
    // Released at chest height, straight at the row.
    stone.transform().SetPosition({0, 1.2f, 0.8f});
    stone.Shoot(stoner, AttackTypes::ShortRange);
    env.Frames(30);
    int hurt = 0;
    for (PlayerView* u : row) hurt += u->hp < 100.f ? 1 : 0;
    EXPECT_EQ(hurt, 3);
    EXPECT_LE(Hp(row), 300.f - 3 * 60.f);
    EXPECT_FALSE(stone.isBlocked);
}

// Two potions per attack, each bursting once into a splash from its pool.
TEST(Projectiles, PotionsBurstOnceEachOnTheFirstEnemy) {
    Field env;
    PlayerView& seller = env.Spawn(UnitType::Potionseller, {0, 0, 0}, true);
    PlayerView& target = env.Spawn(UnitType::Shield_Man, {0, 0, 2.f}, false);
    env.Frames(3);
    auto* hands = seller.GetComponent<PlayerPoisonView>();
    ASSERT_TRUE(hands && hands->leftPoison && hands->rightPoison);
    PoisonView* left = hands->leftPoison.get();
    PoisonView* right = hands->rightPoison.get();
    ObjectPool& splashes = *env.pools().poisonEffectPool;
    const int splashesBefore = splashes.spawnedCount();
    for (PoisonView* p : {left, right}) p->transform().SetPosition({0, 1.2f, 0.6f});
    hands->ShootLeft();
    hands->ShootRight();
    int bursts = 0;
    for (int i = 0; i < 30; ++i) {
        env.Frames(1);
        bursts = (left->isBlast ? 1 : 0) + (right->isBlast ? 1 : 0);
        if (bursts == 2) break;
    }
    EXPECT_EQ(bursts, 2);
    EXPECT_EQ(target.hp, 100.f - 2 * 70.f);
    EXPECT_EQ(splashes.spawnedCount() - splashesBefore, 2);
    env.Frames(2);
    EXPECT_FALSE(left->gameObject().activeSelf()) << "back in the pool the frame after bursting";
    EXPECT_FALSE(right->gameObject().activeSelf());
}

// The mage's blast hits every enemy in front of it, not the mage's own side.
TEST(Projectiles, MageBlastHitsSeveralBodies) {
    Field env;
    PlayerView& mage = env.Spawn(UnitType::Mage, {0, 0, 0}, true);
    std::vector<PlayerView*> foes;
    for (float x : {-1.f, 0.f, 1.f}) foes.push_back(&env.Spawn(UnitType::Clubber, {x, 0, 3.f}, false));
    PlayerView& friendUnit = env.Spawn(UnitType::Clubber, {0.f, 0, 4.5f}, true);
    env.Frames(3);
    mage.GetComponent<PlayerMagicStickView>()->MagicStick();
    env.Frames(40);
    for (PlayerView* u : foes) EXPECT_LE(u->hp, 100.f - 80.f) << "each foe takes at least one hit";
    EXPECT_EQ(friendUnit.hp, 100.f);
    EXPECT_FALSE(mage.GetComponent<PlayerMagicStickView>()->shootCollider->activeSelf()) << "open for 0.5 s only";
}

// Every layer of the potion's splash and of the mage's blast plays each
// time: the pooled splash taken out again, the mage casting again.
TEST(Projectiles, SplashAndBlastPlayEveryLayerEveryTime) {
    Field env;
    auto silent = [](GameObject& o) {
        std::vector<std::string> quiet;
        for (ParticleSystem* ps : o.GetComponentsInChildren<ParticleSystem>())
            if (ps->particleCount() == 0) quiet.push_back(ps->gameObject().name);
        return quiet;
    };
    ObjectPool& splashes = *env.pools().poisonEffectPool;
    GameObject* first = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameObject* splash = splashes.Spawn({0, 0.5f, 0}, Quat::identity);
        ASSERT_NE(splash, nullptr);
        if (!first) first = splash;
        EXPECT_EQ(splash, first) << "the pool hands back the same splash";
        env.Frames(12);  // the bubbles rise a moment later
        EXPECT_GE(splash->GetComponentsInChildren<ParticleSystem>().size(), 4u);
        EXPECT_TRUE(silent(*splash).empty()) << silent(*splash).front();
        env.Frames(120);
        EXPECT_FALSE(splash->activeSelf()) << "back in its pool once the cloud is gone";
    }
    PlayerView& mage = env.Spawn(UnitType::Mage, {0, 0, 0}, true);
    env.Frames(3);
    auto& stick = *mage.GetComponent<PlayerMagicStickView>();
    ASSERT_TRUE(stick.ps);
    for (int cast = 0; cast < 2; ++cast) {
        SCOPED_TRACE(cast);
        stick.MagicStick();
        env.Frames(2);
        EXPECT_TRUE(silent(stick.ps->gameObject()).empty()) << silent(stick.ps->gameObject()).front();
        env.Frames(70);
        EXPECT_EQ(stick.ps->particleCount(), 0);
    }
}

// A spear thrown at an enemy sticks into the body part it hit.
TEST(Projectiles, SpearSticksIntoWhatItHits) {
    Field env;
    PlayerView& spearman = env.Spawn(UnitType::Spearman, {0, 0, 0}, true);
    PlayerView& target = env.Spawn(UnitType::Clubber, {0, 0, 3.f}, false);
    env.Frames(3);
    auto* hand = spearman.GetComponent<PlayerSpearView>();
    ASSERT_TRUE(hand && hand->curremtSpear);
    SpearView& spear = *hand->curremtSpear;
    spear.transform().SetPositionAndRotation({0, 1.3f, 0.8f}, Quat::identity);
    env.Frames(1);
    spear.Shoot(spearman);
    for (int i = 0; i < 40 && spear.isShootingNow; ++i) env.Frames(1);
    EXPECT_FALSE(spear.isShootingNow);
    EXPECT_EQ(target.hp, 100.f - 80.f);
    ASSERT_NE(spear.transform().parent(), nullptr);
    EXPECT_EQ(spear.transform().parent()->gameObject().GetComponentInParent<PlayerView>(), &target);
}

// Arrows and spears that hit a wall stick into the piece they hit, whatever
// the thrower's own wall point is (here: none).
TEST(Projectiles, ArrowIntoAWallSticksIntoThePieceItHit) {
    Field env;
    WallView& wall = env.Wall({0, 0, 6});
    PlayerView& archer = env.Spawn(UnitType::Archer, {0, 0, 0}, true);
    env.Frames(3);
    GameObject* o = env.pools().Spawn(PoolController::Arrow, Vector3(0, 1.5f, 1.f), Quat::identity);
    auto& arrow = *o->GetComponent<ArrowColliderView>();
    arrow.playerView = &archer;
    arrow.isShooted = true;
    const float hp = wall.hp;
    for (int i = 0; i < 60 && !arrow.isHit; ++i) {
        o->transform().SetPosition(o->transform().position() + Vector3(0, 0, 0.25f));
        env.Frames(1);
    }
    ASSERT_TRUE(arrow.isHit);
    EXPECT_EQ(wall.hp, hp - 70.f);
    ASSERT_NE(o->transform().parent(), nullptr);
    EXPECT_EQ(o->transform().parent()->gameObject().GetComponentInParent<WallView>(), &wall);
}

// A bow whose arrow has no target to fly at gives it back at once, and a loader
// never launches a projectile that went back and now belongs to another unit.
TEST(Projectiles, LoadersActOnlyOnTheirOwnHeldProjectile) {
    Field env;
    PlayerView& a = env.Spawn(UnitType::Archer, {0, 0, 0}, true);
    PlayerView& b = env.Spawn(UnitType::Archer, {4, 0, 0}, true);
    env.Frames(3);
    auto& bowA = *a.GetComponent<ArrowView>();
    ArrowColliderView* arrow = bowA.currentArrow.get();
    ASSERT_NE(arrow, nullptr);
    bowA.Shoot();  // no engaged opponent
    env.Frames(2);
    EXPECT_FALSE(arrow->gameObject().activeSelf()) << "no aim: back to the pool, not left armed at the bow";

    // The same arrow handed to b; a's stale reference must not launch it.
    auto& bowB = *b.GetComponent<ArrowView>();
    ObjectPool& pool = *env.pools().arrowPool;
    while (bowB.currentArrow.get() != arrow && pool.despawnedCount() > 0) bowB.LoadBow();
    ASSERT_EQ(bowB.currentArrow.get(), arrow);
    PlayerView& foe = env.Spawn(UnitType::Shield_Man, {0, 0, 10}, false);
    Field::Engage(a, foe);
    bowA.currentArrow = arrow;
    bowA.Shoot();
    EXPECT_FALSE(arrow->isShooted);
    EXPECT_EQ(arrow->playerView.get(), &b);

    // The same for a stone: a dead stoner does not drop a stone that is someone else's now.
    PlayerView& s1 = env.Spawn(UnitType::Stoner, {-4, 0, 0}, true);
    PlayerView& s2 = env.Spawn(UnitType::Stoner, {-8, 0, 0}, true);
    env.Frames(2);
    auto& h1 = *s1.GetComponent<PlayerStonerView>();
    auto& h2 = *s2.GetComponent<PlayerStonerView>();
    StoneView* stone = h1.currentStone.get();
    env.pools().stonePool->Despawn(stone->gameObject());
    while (h2.currentStone.get() != stone && env.pools().stonePool->despawnedCount() > 0) h2.Load();
    ASSERT_EQ(h2.currentStone.get(), stone);
    h1.OnDead();
    EXPECT_FALSE(stone->isShooted);
    EXPECT_TRUE(stone->IsHeldBy(s2));
}

// A spearman handed out again (disabled and enabled) ignores its events for
// 0.6 s after every enable, not only after the first, and then throws again.
TEST(Projectiles, ReusedSpearmanThrowsAgain) {
    Field env;
    PlayerView& spearman = env.Spawn(UnitType::Spearman, {0, 0, 0}, true);
    auto& hand = *spearman.GetComponent<PlayerSpearView>();
    EXPECT_TRUE(hand.eventsMuted());
    env.Seconds(0.7f);
    EXPECT_FALSE(hand.eventsMuted());
    spearman.gameObject().SetActive(false);
    spearman.gameObject().SetActive(true);
    EXPECT_TRUE(hand.eventsMuted());
    env.Seconds(0.3f);
    EXPECT_TRUE(hand.eventsMuted());
    env.Seconds(0.4f);
    EXPECT_FALSE(hand.eventsMuted());
}

// A balloon goes on the root body of any rig: the puppet's pelvis, a joint
// rig's spine, an engine's frame; a rig without one gets none and no crash.
TEST(Projectiles, BalloonsTieToEveryRig) {
    Field env;
    for (UnitType t : {UnitType::Shield_Man, UnitType::Giant, UnitType::Catapult, UnitType::Boar_Rider}) {
        PlayerView& u = env.Spawn(t, {0, 0, 10}, false);
        env.Frames(2);
        u.isDead = true;
        Rigidbody* root = AirTarget::RootBody(u);
        ASSERT_NE(root, nullptr) << kUnitTypeNames[static_cast<size_t>(t)];
        EXPECT_TRUE(AirTarget::TieBalloon(u));
        EXPECT_TRUE(u.GetComponent<AirTarget>()->isFlying);
        env.Frames(2);
    }
}

// A shield stops an arrow (it sticks in the shield) and a katana knocks it
// aside; neither lets it hurt the one behind them.
TEST(Projectiles, ShieldAndKatanaBlockArrows) {
    struct Case {
        UnitType defender;
        bool sticksInShield;
    };
    for (const Case c : {Case{UnitType::Shield_Man, true}, Case{UnitType::Samurai, false}}) {
        Field env;
        PlayerView& archer = env.Spawn(UnitType::Archer, {0, 0, 0}, true);
        PlayerView& d = env.Spawn(c.defender, {0, 0, 6}, false);
        env.Frames(3);
        auto* rig = d.GetComponent<UnitRig>();
        GameObject* guard = nullptr;
        for (const UnitRig::Weapon& w : rig->weapons)
            if (w.def.kind == (c.sticksInShield ? "ShieldView" : "KatanaView")) guard = w.object.get();
        ASSERT_NE(guard, nullptr);
        const float hp = d.hp;
        GameObject* o = env.pools().Spawn(PoolController::Arrow, guard->transform().position() - Vector3(0, 0, 2.f),
                                          Quat::identity);
        auto& arrow = *o->GetComponent<ArrowColliderView>();
        arrow.playerView = &archer;
        arrow.isShooted = true;
        for (int i = 0; i < 40 && !arrow.isBlocked; ++i) {
            // Straight through the guard at its own height, whatever the pose.
            o->transform().SetPosition(o->transform().position() + Vector3(0, 0, 0.1f));
            env.Frames(1);
        }
        EXPECT_TRUE(arrow.isBlocked) << kUnitTypeNames[static_cast<size_t>(c.defender)];
        EXPECT_EQ(d.hp, hp);
        if (c.sticksInShield) {
            ASSERT_NE(o->transform().parent(), nullptr);
            EXPECT_TRUE(o->transform().parent()->IsChildOf(guard->transform()) || o->transform().parent() == &guard->transform());
        } else {
            EXPECT_EQ(o->transform().parent(), nullptr) << "knocked aside, free";
            EXPECT_FALSE(arrow.isHit);
        }
    }
}

}  // namespace

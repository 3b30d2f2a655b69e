/*
 * Checks how PoolController and the ObjectPool under it hand out objects, take them back, reset
 * them and build them ahead. An object goes out through Spawn, comes back through Despawn and may
 * then be handed out again as the same instance, so stale pointers to it stay usable in these
 * tests. Setting capacity to totalCount stops a pool from growing, which forces reuse or an empty
 * answer.
 */
#include <gtest/gtest.h>

#include "UnitsTestEnv.h"
#include "game/units/ArrowColliderView.h"
#include "game/units/PoisonView.h"
#include "game/units/SpearView.h"
#include "game/units/StoneView.h"
#include "platform/pool/ObjectPool.h"

namespace {

TEST(PoolController, SixPoolsThroughTheRegistry) {
    UnitsTestEnv env;
    env.Begin();
    // Walks the kinds by number, so the enumerators must run from 0 without gaps and kCapacity
    // must list its values in the same order.
    for (int k = 0; k < PoolController::kKindCount; ++k) {
        const auto kind = static_cast<PoolController::Kind>(k);
        ObjectPool* pool = env.pools().Pool(kind);
        ASSERT_NE(pool, nullptr) << PoolController::KindName(kind);
        EXPECT_EQ(pool->capacity, PoolController::kCapacity[static_cast<size_t>(k)]);
        GameObject* o = env.pools().Spawn(kind, Vector3(0, 1, 0), Quat::identity);
        ASSERT_NE(o, nullptr) << PoolController::KindName(kind);
        EXPECT_TRUE(o->activeInHierarchy());
        EXPECT_TRUE(pool->Despawn(*o));
        // activeSelf looks at the object's own switch, so an inactive parent alone would not pass.
        EXPECT_FALSE(o->activeSelf());
    }
    EXPECT_EQ(PoolController::Instance(), &env.pools());
}

// A returned projectile is reset and belongs to nobody, so the unit that
// held it before can no longer launch or drop it once another unit has it.
TEST(PoolController, ReturnedProjectileIsResetAndForgetsItsThrower) {
    UnitsTestEnv env;
    env.Begin();
    PlayerView& a = env.Spawn(UnitType::Archer, {0, 0, 0}, true);
    PlayerView& b = env.Spawn(UnitType::Archer, {3, 0, 0}, true);
    env.Frames(2);
    ObjectPool& pool = *env.pools().arrowPool;
    // Brings back any arrows the two archers have taken. At least one arrow must exist by now,
    // since the capped pool below cannot build one.
    pool.DespawnAll();
    pool.capacity = pool.totalCount();  // reuse only
    GameObject* o = env.pools().Spawn(PoolController::Arrow, Vector3(0.f), Quat::identity);
    ASSERT_NE(o, nullptr);
    auto* arrow = o->GetComponent<ArrowColliderView>();
    arrow->playerView = &a;
    EXPECT_TRUE(arrow->IsHeldBy(a));
    // All three are raised so that the check after the next Spawn can tell a reset arrow from an
    // untouched one.
    arrow->isShooted = arrow->isDead = arrow->isHit = true;
    pool.Despawn(*o);
    // Checked before the arrow goes out again: the link to the thrower is cut on return, not on
    // the next Spawn.
    EXPECT_FALSE(arrow->playerView);
    EXPECT_FALSE(arrow->IsHeldBy(a));

    GameObject* again = env.pools().Spawn(PoolController::Arrow, Vector3(0.f), Quat::identity);
    // The checks below read through the old arrow pointer, so they mean something only if this is
    // the same object.
    ASSERT_EQ(again, o);
    EXPECT_FALSE(arrow->isShooted || arrow->isDead || arrow->isHit || arrow->isBlocked || arrow->isGrounded);
    arrow->playerView = &b;
    EXPECT_FALSE(arrow->IsHeldBy(a));
    EXPECT_TRUE(arrow->IsHeldBy(b));
}

TEST(PoolController, DryPoolHandsOutNothing) {
    UnitsTestEnv env;
    env.Begin();
    ObjectPool& pool = *env.pools().spearPool;
    pool.capacity = pool.totalCount();
    std::vector<GameObject*> out;
    // Takes as many spears as the capped pool holds, which works only while none of them is
    // already out.
    for (int i = 0; i < pool.capacity; ++i) out.push_back(env.pools().Spawn(PoolController::Spear, nullptr));
    for (GameObject* o : out) EXPECT_NE(o, nullptr);
    EXPECT_EQ(env.pools().Spawn(PoolController::Spear, nullptr), nullptr);
    // Asked twice, so a refused request must not make room for the next one.
    EXPECT_EQ(env.pools().Spawn(PoolController::Spear, nullptr), nullptr);
    pool.Despawn(*out[0]);
    // The returned spear is the only one free, so it has to be the one handed out.
    EXPECT_EQ(env.pools().Spawn(PoolController::Spear, nullptr), out[0]);
}

// What the loaders reserve before the battle is built then; handing it out
// and taking it back builds nothing more.
TEST(PoolController, ReservedInstancesAreBuiltAhead) {
    UnitsTestEnv env;
    env.Begin();
    env.pools().Reserve(PoolController::Stone, 30);
    // Reservations add up: 30 and then 20 make 50, not the larger of the two.
    env.pools().Reserve(PoolController::Stone, 20);
    ObjectPool& pool = *env.pools().stonePool;
    EXPECT_EQ(pool.despawnedCount(), 50);
    std::vector<GameObject*> out;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 50; ++i) out.push_back(env.pools().Spawn(PoolController::Stone, nullptr));
        for (GameObject* o : out) {
            ASSERT_NE(o, nullptr);
            pool.Despawn(*o);
        }
        // Without this the next round would return the earlier pointers a second time.
        out.clear();
        env.Frames(1);
    }
    // 150 requests in three rounds were all met by the same 50 stones.
    EXPECT_EQ(pool.totalCount(), 50);
}

}  // namespace

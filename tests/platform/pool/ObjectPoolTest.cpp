/*
 * Exercises an object pool through preloading, reuse, capacity limits, delayed return and
 * destruction of its instances. The instances come from a factory that counts what it builds, so a
 * test can tell a new object from a reused one. Each is a root with the notified component on a
 * child, which shows that spawn and despawn calls reach below the root. A pool must be fully
 * configured before its holder becomes active, and MakePool keeps that order.
 */
#include <gtest/gtest.h>

#include "platform/core/CoreTestEnv.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/pool/IPoolable.h"
#include "platform/pool/ObjectPool.h"

namespace {
class Arrow : public Component, public IPoolable {
public:
    int spawns = 0, despawns = 0;
    bool activeAtSpawn = false;
    Vector3 positionAtSpawn{};
    void OnSpawn() override {
        ++spawns;
        // State is recorded inside the callback, so a test can tell that the instance was already
        // active and placed when it ran.
        activeAtSpawn = gameObject().activeInHierarchy();
        positionAtSpawn = transform().position();
    }
    void OnDespawn() override { ++despawns; }
};

struct PoolTest : ::testing::Test {
    ObjectPool& MakePool(int preload, int capacity, ObjectPool::WhenFull full = ObjectPool::WhenFull::Fail) {
        GameObject& holder = env.scene().CreateGameObject("arrowPool");
        // The holder stays inactive until the settings and the factory are in place. Activated
        // earlier, the pool would have no factory to preload with.
        holder.SetActive(false);
        ObjectPool& pool = holder.AddComponent<ObjectPool>();
        pool.preload = preload;
        pool.capacity = capacity;
        pool.whenFull = full;
        pool.SetFactory([this](Scene& s) {
            ++built;
            GameObject& o = s.CreateGameObject("arrow");
            s.CreateGameObject("tip", &o.transform()).AddComponent<Arrow>();
            return &o;
        });
        holder.SetActive(true);
        return pool;
    }
    // Despawned instances are inactive and are still inspected, hence the true. The result is
    // dereferenced unchecked, so the object must contain an Arrow.
    static Arrow& ArrowOf(GameObject& o) { return *o.GetComponentInChildren<Arrow>(true); }
    CoreTestEnv env;
    int built = 0;
};
}  // namespace

TEST_F(PoolTest, PreloadsAndReusesInstancesWithNotifications) {
    ObjectPool& pool = MakePool(3, 0);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(pool.despawnedCount(), 3);
    GameObject* a = pool.Spawn({1, 2, 3}, Quat::identity);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(ArrowOf(*a).spawns, 1);
    EXPECT_TRUE(ArrowOf(*a).activeAtSpawn);
    EXPECT_NEAR(ArrowOf(*a).positionAtSpawn.y, 2.f, 1e-5);
    EXPECT_EQ(ObjectPool::PoolOf(*a), &pool);

    EXPECT_TRUE(pool.Despawn(*a));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(ArrowOf(*a).despawns, 1);
    EXPECT_FALSE(pool.Despawn(*a));  // already back
    GameObject* again = pool.Spawn({}, Quat::identity);
    EXPECT_EQ(again, a);  // last returned, first reused
    EXPECT_EQ(ArrowOf(*a).spawns, 2);
    EXPECT_EQ(built, 3);
}

TEST_F(PoolTest, CapacityFailsOrRecyclesTheOldest) {
    ObjectPool& strict = MakePool(0, 2);
    EXPECT_NE(strict.Spawn({}, Quat::identity), nullptr);
    EXPECT_NE(strict.Spawn({}, Quat::identity), nullptr);
    EXPECT_EQ(strict.Spawn({}, Quat::identity), nullptr);
    EXPECT_EQ(strict.totalCount(), 2);

    ObjectPool& recycling = MakePool(0, 2, ObjectPool::WhenFull::RecycleOldest);
    GameObject* first = recycling.Spawn({}, Quat::identity);
    recycling.Spawn({}, Quat::identity);
    // Both places are taken, so the first instance is taken back: one despawn, then its second
    // spawn, while the total stays at 2.
    GameObject* third = recycling.Spawn({5, 0, 0}, Quat::identity);
    EXPECT_EQ(third, first);
    EXPECT_EQ(ArrowOf(*first).despawns, 1);
    EXPECT_EQ(ArrowOf(*first).spawns, 2);
    EXPECT_EQ(recycling.totalCount(), 2);
}

TEST_F(PoolTest, InactiveSpawnWaitsForFinishAndDelayedDespawnUsesGameTime) {
    ObjectPool& pool = MakePool(1, 0);
    GameObject& parent = env.scene().CreateGameObject("level");
    GameObject* o = pool.Spawn({0, 0, 30}, Quat::identity, &parent.transform(), false);
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(ArrowOf(*o).spawns, 0);
    // The spawn notification is held back until this call, which also activates the object.
    pool.FinishSpawn(*o);
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(ArrowOf(*o).spawns, 1);
    EXPECT_EQ(o->transform().parent(), &parent.transform());

    EXPECT_TRUE(pool.Despawn(*o, 0.5f));
    env.Frames(20);  // 0.33 s
    EXPECT_TRUE(o->activeSelf());
    // Forty frames make about 0.67 s, past the 0.5 s delay.
    env.Frames(20);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(ArrowOf(*o).despawns, 1);
}

TEST_F(PoolTest, DestroyedInstancesLeaveThePool) {
    ObjectPool& pool = MakePool(0, 1);
    GameObject* o = pool.Spawn({}, Quat::identity);
    Destroy(*o);
    env.Frames(1);
    EXPECT_EQ(pool.totalCount(), 0);
    EXPECT_NE(pool.Spawn({}, Quat::identity), nullptr);  // room again
    EXPECT_EQ(built, 2);
}

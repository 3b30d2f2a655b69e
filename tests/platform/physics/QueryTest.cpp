/*
 * Checks ray, sphere cast and overlap queries against boxes at known places, so that expected
 * distances follow from face positions. Layer masks, maximum distance and trigger handling decide
 * which boxes count.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestEnv.h"

// Boxes are centred on the ray, so a hit lies at the centre minus the half size: near 2 - 0.5 =
// 1.5, zone 1 - 0.25 = 0.75. Far's face at 5.5 is out of reach for a ray of length 5.
TEST(Queries, RayHitsTheFirstColliderOfTheMaskedLayersOnly) {
    PhysicsTestEnv env;
    env.Box("near", {2, 0, 0}, {1, 1, 1}, false, 8);
    env.Box("middle", {4, 0, 0}, {1, 1, 1}, true, 9);
    env.Box("far", {6, 0, 0}, {1, 1, 1}, false, 10);
    GameObject& zone = env.Box("zone", {1, 0, 0}, {0.5f, 3, 3}, false, 9);
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    // Middle has a dynamic body and must not drop off the ray in the step taken later.
    env.world.SetGravity({0, 0, 0});
    struct Case {
        std::uint32_t mask;
        float maxDistance;
        QueryTriggerInteraction triggers;
        const char* expected;  // nullptr = no hit
        float distance;
    } cases[] = {
        {LayerMask::kEverything, 100, QueryTriggerInteraction::Ignore, "near", 1.5f},
        {LayerMask::kEverything, 100, QueryTriggerInteraction::Collide, "zone", 0.75f},
        {LayerMask::Of(9) | LayerMask::Of(10), 100, QueryTriggerInteraction::Ignore, "middle", 3.5f},
        {LayerMask::Of(10), 100, QueryTriggerInteraction::Ignore, "far", 5.5f},
        {LayerMask::Of(10), 5, QueryTriggerInteraction::Ignore, nullptr, 0},
        {LayerMask::Of(11), 100, QueryTriggerInteraction::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = env.world.Raycast({0, 0, 0}, {1, 0, 0}, hit, c.maxDistance, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(got) << c.mask;
            continue;
        }
        ASSERT_TRUE(got) << c.expected;
        EXPECT_EQ(hit.collider->gameObject().name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.expected;
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);
        // Middle is the only box built with a Rigidbody.
        EXPECT_EQ(hit.rigidbody != nullptr, std::string(c.expected) == "middle");
    }
    std::vector<RaycastHit> all;
    EXPECT_EQ(env.world.RaycastAll({0, 0, 0}, {1, 0, 0}, all, 100.f, LayerMask::kEverything,
                                   QueryTriggerInteraction::Ignore),
              3);
    // Fatal, because the lines below index into the list. Hits are expected nearest first.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject().name, "near");
    EXPECT_EQ(all[2].collider->gameObject().name, "far");
    // A moved static collider is seen after the next step.
    env.scene().Find("near")->transform().SetPosition({2, 5, 0});
    env.Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(env.world.Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.f, LayerMask::kEverything,
                                  QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name, "middle");
    // Bad input reports nothing.
    EXPECT_FALSE(env.world.Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(env.world.Raycast({0, 0, 0}, {1, 0, 0}, hit, -1.f));
}

TEST(Queries, SphereCastAndOverlapSphere) {
    PhysicsTestEnv env;
    env.Box("a", {0, 0, 3}, {1, 1, 1}, false, 8);
    env.Box("b", {0.9f, 0, 6}, {1, 1, 1}, false, 9);
    env.Box("c", {5, 0, 0}, {1, 1, 1}, false, 9);
    RaycastHit hit;
    // A thin ray misses b (offset), a fat sphere hits it.
    ASSERT_TRUE(env.world.SphereCast({0, 0, 0}, 0.6f, {0, 0, 1}, hit, 20.f, LayerMask::Of(9)));
    EXPECT_EQ(hit.collider->gameObject().name, "b");
    // b's near edge is at x = 0.4, z = 5.5. A sphere of radius 0.6 touches it when its centre is
    // sqrt(0.36 - 0.16) = 0.447 short of that, at about 5.05.
    EXPECT_NEAR(hit.distance, 5.5f - std::sqrt(0.36f - 0.16f), 0.05f);
    EXPECT_FALSE(env.world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.f, LayerMask::Of(9)));
    std::vector<Collider*> found;
    // From z = 4.5, a is 1 away and b about 1.08, both within 2; c is about 6 away.
    EXPECT_EQ(env.world.OverlapSphere({0, 0, 4.5f}, 2.f, found), 2);
    EXPECT_EQ(env.world.OverlapSphere({0, 0, 4.5f}, 2.f, found, LayerMask::Of(8)), 1);
    EXPECT_EQ(found[0]->gameObject().name, "a");
    EXPECT_EQ(env.world.OverlapSphere({0, 10, 0}, 1.f, found), 0);
}

#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestEnv.h"
#include "platform/physics/RaycastHit.h"

namespace {
constexpr float kDt = 0.02f;
}

// The world gives a moved kinematic body the speed of its move over the step,
// as the contact solver and Rigidbody::velocity() see it, and none after a
// teleport or once it stops.
TEST(WorldSync, VelocityIsTheMoveOfTheStep) {
    enum How { MoveCalls, TransformSet, Teleport };
    struct Case {
        How how;
        Vector3 move;
        float turnDegrees;  // about Y
        bool expectSpeed;
    } cases[] = {
        {MoveCalls, {0.04f, 0, 0.02f}, 3.f, true},   // a walking limb
        {MoveCalls, {0, 0.3f, 0}, 60.f, true},       // a fast swing: beyond the small-angle series
        {TransformSet, {-0.05f, 0.01f, 0}, 10.f, true},
        {Teleport, {3.f, 0, 0}, 90.f, false},
    };
    for (const Case& c : cases) {
        PhysicsTestEnv env;
        GameObject& o = env.Box("k", {1, 2, 3}, {0.3f, 0.6f, 0.3f}, true);
        auto& rb = *o.GetComponent<Rigidbody>();
        rb.SetIsKinematic(true);
        o.transform().SetEulerAngles({0, 20, 0});
        env.Steps(3);
        EXPECT_LT(glm::length(rb.velocity()), 1e-6f);
        const Vector3 p = o.transform().position() + c.move;
        const Quaternion q = Quat::Euler({0, 20 + c.turnDegrees, 0});
        switch (c.how) {
            case MoveCalls:
                rb.MovePosition(p);
                rb.MoveRotation(q);
                break;
            case TransformSet: o.transform().SetPositionAndRotation(p, q); break;
            case Teleport:
                rb.SetPosition(p);
                rb.SetRotation(q);
                break;
        }
        env.Steps(1);
        EXPECT_LT(glm::length(o.transform().position() - p), 1e-5f) << c.how;
        EXPECT_LT(Quat::Angle(o.transform().rotation(), q), 0.05f) << c.how;  // degrees
        if (c.expectSpeed) {
            EXPECT_LT(glm::length(rb.velocity() - c.move / kDt), 1e-3f) << c.how;
            const Vector3 w = rb.angularVelocity();
            EXPECT_NEAR(w.y, c.turnDegrees * 0.0174533f / kDt, 1e-3f * std::max(1.f, std::fabs(w.y))) << c.how;
            EXPECT_LT(std::fabs(w.x) + std::fabs(w.z), 1e-3f) << c.how;
        } else {
            EXPECT_LT(glm::length(rb.velocity()), 1e-6f) << "a teleport carries no speed";
            EXPECT_LT(glm::length(rb.angularVelocity()), 1e-6f);
        }
        env.Steps(1);
        EXPECT_LT(glm::length(rb.velocity()) + glm::length(rb.angularVelocity()), 1e-6f) << "stopped: " << c.how;
    }
}

// Kinematic bounds are kept with room to spare; whatever the size of the
// moves, queries and triggers find the body where it is, and not where it was.
TEST(WorldSync, QueriesAndTriggersFollowSmallAndLargeMoves) {
    PhysicsTestEnv env;
    GameObject& o = env.Box("k", {0, 1, 0}, {0.2f, 0.2f, 0.2f}, true);
    auto& rb = *o.GetComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    GameObject& zone = env.Box("zone", {5, 1, 0}, {3, 1, 1}, false);
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& log = zone.AddComponent<ContactLog>();
    env.Steps(2);
    env.world.queriesHitTriggers = false;
    float x = 0.f;
    for (float step : {0.01f, 0.03f, 0.07f, 0.5f, 1.7f, 0.01f}) {
        for (int i = 0; i < 4; ++i) {
            x += step;
            rb.MovePosition({x, 1, 0});
            env.Steps(1);
            RaycastHit hit;
            EXPECT_TRUE(env.world.Raycast({x, 3, 0}, {0, -1, 0}, hit, 5.f)) << x;
            EXPECT_EQ(hit.collider, o.GetComponent<Collider>()) << x;
            EXPECT_FALSE(env.world.Raycast({x - 0.2f, 3, 0}, {0, -1, 0}, hit, 5.f)) << "old place, " << x;
            std::vector<Collider*> near;
            EXPECT_EQ(env.world.OverlapSphere({x, 1.15f, 0}, 0.1f, near), 1) << x;
        }
    }
    EXPECT_GT(x, 5.5f);
    EXPECT_EQ(log.triggerEnters, 1) << "the trigger saw it pass";
    EXPECT_EQ(log.triggerExits, 1);
}

// Destroying a collider drops its own ignored pairs and leaves the others.
TEST(WorldSync, DestroyedColliderTakesOnlyItsIgnoredPairs) {
    PhysicsTestEnv env;
    std::vector<GameObject*> parts;
    for (int i = 0; i < 6; ++i) parts.push_back(&env.Box("p" + std::to_string(i), {i * 2.f, 1, 0}, {1, 1, 1}, false));
    auto col = [&](int i) -> Collider& { return *parts[static_cast<size_t>(i)]->GetComponent<Collider>(); };
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j) env.world.IgnoreCollision(col(i), col(j));
    env.world.IgnoreCollision(col(1), col(2), false);
    Destroy(*parts[3]);
    env.Steps(1);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            if (i == 3 || j == 3 || i == j) continue;
            const bool expected = !((i == 1 && j == 2) || (i == 2 && j == 1));
            EXPECT_EQ(env.world.GetIgnoreCollision(col(i), col(j)), expected) << i << " " << j;
        }
    GameObject& fresh = env.Box("fresh", {20, 1, 0}, {1, 1, 1}, false);
    EXPECT_FALSE(env.world.GetIgnoreCollision(col(0), *fresh.GetComponent<Collider>()));
}

// A layer changed at run time takes effect at the next step: the box falls
// through a floor whose layer it no longer meets, and lands once it is back.
TEST(WorldSync, LayerChangedAtRunTimeRefiltersItsCollider) {
    constexpr int kGhost = 7;
    PhysicsTestEnv env;
    env.world.IgnoreLayerCollision(0, kGhost);
    env.Ground();
    GameObject& box = env.Box("box", {0, 0.5f, 0}, {1, 1, 1}, true);
    env.Steps(30);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f) << "rests on the ground";
    box.SetLayer(kGhost);
    env.Steps(30);
    EXPECT_LT(box.transform().position().y, -1.f) << "falls through";
    box.SetLayer(0);
    box.transform().SetPosition({0, 2, 0});
    box.GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    env.Steps(60);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f) << "meets the ground again";
}

// A part of a still kinematic compound that moves on its own is found where
// it went: the world refreshes the body's bounds, not only on body moves.
TEST(WorldSync, MovedPartOfAStillKinematicCompoundIsFound) {
    PhysicsTestEnv env;
    GameObject& root = env.scene().CreateGameObject("root");
    root.transform().SetPosition({0, 1, 0});
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    root.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    GameObject& arm = env.scene().CreateGameObject("arm", &root.transform());
    arm.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    env.Steps(2);
    env.world.queriesHitTriggers = false;
    for (float x : {0.3f, 1.f, 2.5f}) {
        arm.transform().SetLocalPosition({x, 0, 0});
        env.Steps(1);
        RaycastHit hit;
        ASSERT_TRUE(env.world.Raycast({x, 3, 0}, {0, -1, 0}, hit, 5.f)) << x;
        EXPECT_EQ(hit.collider, arm.GetComponent<Collider>()) << x;
    }
}

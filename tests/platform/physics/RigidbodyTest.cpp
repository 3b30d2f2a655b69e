/*
 * Drops, pushes and teleports bodies, then compares positions and velocities with values worked
 * out by hand. Setup goes through PhysicsTestEnv, and forces or moves are given before the steps
 * that apply them. Tests that measure speeds switch gravity off or freeze an axis, so that only
 * the applied push shows.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestEnv.h"

TEST(Rigidbody, DroppedBoxComesToRestOnTheGround) {
    PhysicsTestEnv env;
    env.Ground();
    GameObject& box = env.Box("box", {0, 3, 0}, {1, 1, 1}, true);
    // The tilt makes it land on an edge or corner and roll, so which face ends up down is not
    // fixed. That is why the check below takes the largest component of up, whatever its axis or
    // sign.
    box.transform().SetEulerAngles({10, 20, 5});
    auto* rb = box.GetComponent<Rigidbody>();
    env.Steps(50);
    EXPECT_LT(box.transform().position().y, 2.9f) << "it falls";
    env.Steps(250);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_TRUE(rb->IsSleeping());
    // Resting flat: up is close to a world axis.
    const Vector3 up = box.transform().up();
    const float best = std::max({std::fabs(up.x), std::fabs(up.y), std::fabs(up.z)});
    EXPECT_GT(best, 0.99f);
}

// The pusher moves 0.03 per step, 1.5 units a second, and closes the gap of 1 after about 34
// steps. Without a velocity in the contact it would sink into the target instead of driving it
// along.
TEST(Rigidbody, KinematicBodyPushesDynamicOne) {
    // Moved by MovePosition and by its transform: both must carry velocity into the contact.
    for (bool viaMovePosition : {true, false}) {
        PhysicsTestEnv env;
        env.Ground();
        GameObject& target = env.Box("target", {0, 0.5f, 0}, {1, 1, 1}, true);
        GameObject& pusher = env.Box("pusher", {-2, 0.6f, 0}, {1, 1.2f, 3}, true);
        auto* prb = pusher.GetComponent<Rigidbody>();
        prb->SetIsKinematic(true);
        env.Steps(20);
        // Read after settling, so the push is measured from where the target really stands.
        const float startX = target.transform().position().x;
        for (int i = 0; i < 100; ++i) {
            // Computed from the step index rather than added up, so the last target is -2 + 0.03 *
            // 100 = 1 without accumulated rounding.
            const Vector3 p = {-2 + 0.03f * (i + 1), 0.6f, 0};
            if (viaMovePosition)
                prb->MovePosition(p);
            else
                pusher.transform().SetPosition(p);
            env.Steps(1);
        }
        EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-3f) << viaMovePosition;
        EXPECT_GT(target.transform().position().x, startX + 0.8f) << viaMovePosition;
        // Touching centres are 0.5 + 0.5 = 1 apart; 0.9 leaves room for slight penetration.
        EXPECT_GT(target.transform().position().x, pusher.transform().position().x + 0.9f) << "not overlapped";
    }
}

// Force and Impulse divide by the mass, Force and Acceleration multiply by the 0.02 step. With 10
// on mass 2 this gives 0.1, 5, 0.2 and 10.
TEST(Rigidbody, ForceModesScaleWithMassAsDocumented) {
    PhysicsTestEnv env;
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step, force 10 on mass 2
    } cases[] = {{ForceMode::Force, 10.f / 2.f * 0.02f},
                 {ForceMode::Impulse, 10.f / 2.f},
                 {ForceMode::Acceleration, 10.f * 0.02f},
                 {ForceMode::VelocityChange, 10.f}};
    int i = 0;
    for (const Case& c : cases) {
        GameObject& o = env.Box("b" + std::to_string(i), {i * 5.f, 10, 0}, {1, 1, 1}, true);
        auto* rb = o.GetComponent<Rigidbody>();
        rb->SetMass(2.f);
        // Gravity and drag are off so that the speed comes from the push alone.
        rb->SetUseGravity(false);
        rb->SetDrag(0);
        rb->AddForce({10, 0, 0}, c.mode);
        env.Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, c.expectedSpeed * 0.02f) << i;
        ++i;
    }
}

// The boxes have a half size of 0.25, so nearest faces are at 1.25, 2.75, 4.25 and 7.75 from the
// centre; the last is outside the radius of 6. Index 4 is the box on the other side.
TEST(Rigidbody, ExplosionPushesAwayWithFallOff) {
    PhysicsTestEnv env;
    env.world.SetGravity({0, 0, 0});
    std::vector<Rigidbody*> bodies;
    const float distances[] = {1.5f, 3.f, 4.5f, 8.f};
    for (float d : distances) {
        GameObject& o = env.Box("b", {d, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
        bodies.push_back(o.GetComponent<Rigidbody>());
    }
    GameObject& left = env.Box("left", {-2, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    bodies.push_back(left.GetComponent<Rigidbody>());
    for (Rigidbody* rb : bodies) rb->AddExplosionForce(10.f, {0, 0, 0}, 6.f, 0.f, ForceMode::Impulse);
    env.Steps(1);
    EXPECT_GT(bodies[0]->velocity().x, bodies[1]->velocity().x);
    EXPECT_GT(bodies[1]->velocity().x, bodies[2]->velocity().x);
    EXPECT_GT(bodies[2]->velocity().x, 0.f);
    EXPECT_FLOAT_EQ(glm::length(bodies[3]->velocity()), 0.f) << "beyond the radius";
    EXPECT_LT(bodies[4]->velocity().x, 0.f) << "pushed away, to the left";
    // Linear fall-off, measured to the nearest face: (1 - 1.25/6) against (1 - 2.75/6).
    EXPECT_NEAR(bodies[0]->velocity().x / bodies[1]->velocity().x, (1 - 1.25f / 6) / (1 - 2.75f / 6), 0.02f);
}

// Body a gets a sideways speed and a spin at once: the free x axis must carry it about 5 units in
// one second, while the frozen height and rotation do not change. Nothing lies below, so b would
// visibly fall if gravity still acted on it.
TEST(Rigidbody, FrozenAxesAndGravitySwitch) {
    PhysicsTestEnv env;
    GameObject& a = env.Box("a", {0, 5, 0}, {1, 1, 1}, true);
    GameObject& b = env.Box("b", {0, 5, 5}, {1, 1, 1}, true);
    a.GetComponent<Rigidbody>()->SetConstraints(FreezePositionY | FreezeRotation);
    b.GetComponent<Rigidbody>()->SetUseGravity(false);
    a.GetComponent<Rigidbody>()->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    a.GetComponent<Rigidbody>()->AddTorque({0, 0, 5}, ForceMode::VelocityChange);
    env.Steps(50);
    EXPECT_NEAR(a.transform().position().y, 5.f, 1e-4f);
    EXPECT_GT(a.transform().position().x, 4.f);
    EXPECT_LT(Quat::Angle(a.transform().rotation(), Quat::identity), 0.1f);
    EXPECT_NEAR(b.transform().position().y, 5.f, 1e-4f);
}

TEST(Rigidbody, TeleportByTransformKeepsBodyInStep) {
    PhysicsTestEnv env;
    env.Ground();
    GameObject& box = env.Box("box", {0, 0.5f, 0}, {1, 1, 1}, true);
    // Two seconds to come to rest first, so that the move has to wake the body.
    env.Steps(100);
    box.transform().SetPosition({10, 4, 0});
    env.Steps(1);
    EXPECT_NEAR(box.transform().position().x, 10.f, 1e-3f);
    EXPECT_GT(box.transform().position().y, 3.9f);
    env.Steps(200);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f) << "woke up and fell again";
}

TEST(Rigidbody, CompoundBodyFromChildColliders) {
    PhysicsTestEnv env;
    GameObject& ground = env.Ground();
    ground.AddComponent<ContactLog>();
    GameObject& root = env.scene().CreateGameObject("root");
    root.transform().SetPosition({0, 3, 0});
    auto& rb = root.AddComponent<Rigidbody>();
    auto& log = root.AddComponent<ContactLog>();
    GameObject* feet[2];
    for (int i = 0; i < 2; ++i) {
        GameObject& f = env.scene().CreateGameObject(i ? "right" : "left", &root.transform());
        f.transform().SetLocalPosition({i ? 1.f : -1.f, 0, 0});
        f.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        f.AddComponent<ContactLog>();
        feet[i] = &f;
    }
    env.Steps(200);
    EXPECT_EQ(feet[0]->GetComponent<BoxCollider>()->attachedRigidbody(), &rb);
    EXPECT_NEAR(root.transform().position().y, 0.25f, 0.05f) << "rests on both feet";
    EXPECT_LT(Quat::Angle(root.transform().rotation(), Quat::identity), 2.f);
    EXPECT_NEAR(feet[1]->transform().position().x, 1.f, 0.05f) << "children move with the body";
    // Each foot's contact reaches the foot and the body's object.
    EXPECT_EQ(feet[0]->GetComponent<ContactLog>()->collisionEnters, 1);
    EXPECT_EQ(feet[1]->GetComponent<ContactLog>()->collisionEnters, 1);
    // One enter per foot, since the root's object hears the contacts of both child colliders.
    EXPECT_EQ(log.collisionEnters, 2);
    EXPECT_EQ(ground.GetComponent<ContactLog>()->collisionEnters, 2);
    EXPECT_NEAR(rb.worldCenterOfMass().x, 0.f, 1e-3f);
    // A foot removed: the body rebuilds around the other one, its centre of mass moves there.
    Destroy(*feet[1]);
    env.Steps(50);
    // Compared with the foot's current place, not with -1, because the body may shift a little
    // when it is rebuilt.
    EXPECT_NEAR(rb.worldCenterOfMass().x, feet[0]->transform().position().x, 0.02f);
    EXPECT_NEAR(feet[0]->transform().position().y, 0.25f, 0.05f);
}

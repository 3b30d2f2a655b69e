#include <gtest/gtest.h>

#include <cstring>

#include "platform/physics/PhysicsTestEnv.h"

namespace {
// An arm 1 long pinned to the world at one end, free to swing around X only.
ConfigurableJoint& Arm(PhysicsTestEnv& env, GameObject*& arm) {
    arm = &env.Box("arm", {0, 2, 0.5f}, {0.2f, 0.2f, 1.f}, true);
    auto& j = arm->AddComponent<ConfigurableJoint>();
    j.SetAnchor({0, 0, -0.5f});
    j.SetAxis({1, 0, 0});
    j.SetSecondaryAxis({0, 1, 0});
    j.SetXMotion(ConfigurableJointMotion::Locked);
    j.SetYMotion(ConfigurableJointMotion::Locked);
    j.SetZMotion(ConfigurableJointMotion::Locked);
    j.SetAngularXMotion(ConfigurableJointMotion::Limited);
    j.SetLowAngularXLimit({-80});
    j.SetHighAngularXLimit({80});
    j.SetAngularYMotion(ConfigurableJointMotion::Locked);
    j.SetAngularZMotion(ConfigurableJointMotion::Locked);
    return j;
}
}  // namespace

TEST(ConfigurableJoint, DrivenJointReachesTargetRotationAndHoldsItAgainstGravity) {
    for (float degrees : {30.f, -40.f, 0.f}) {
        PhysicsTestEnv env;
        GameObject* arm;
        ConfigurableJoint& j = Arm(env, arm);
        j.SetAngularXDrive({2000.f, 40.f});
        const Quaternion target = Quat::AngleAxis(degrees, {1, 0, 0});
        j.SetTargetRotation(target);
        env.Steps(150);
        EXPECT_LT(Quat::Angle(j.currentRotation(), target), 3.f) << degrees;
        // The body turns by the inverse of the target: +Z tips up for a positive angle.
        const float rad = degrees * Mathf::Deg2Rad;
        const Vector3 f = arm->transform().forward();
        EXPECT_NEAR(f.y, std::sin(rad), 0.05f) << degrees;
        EXPECT_NEAR(glm::length(arm->transform().position() - Vector3(0, 2 + 0.5f * std::sin(rad), 0.5f * std::cos(rad))),
                    0.f, 0.03f)
            << "pinned at the anchor";
        env.Steps(150);
        EXPECT_LT(Quat::Angle(j.currentRotation(), target), 3.f) << degrees << ": holds";
        EXPECT_LT(glm::length(arm->GetComponent<Rigidbody>()->angularVelocity()), 0.05f);
    }
}

TEST(ConfigurableJoint, WithoutDriveTheArmHangsWithinItsLimit) {
    PhysicsTestEnv env;
    GameObject* arm;
    ConfigurableJoint& j = Arm(env, arm);
    j.SetHighAngularXLimit({45});
    env.Steps(200);
    // Gravity swings the arm down; the limit stops it at 45 degrees below horizontal.
    const float tilt = std::asin(std::clamp(-arm->transform().forward().y, -1.f, 1.f)) * Mathf::Rad2Deg;
    EXPECT_NEAR(tilt, 45.f, 4.f);
}

TEST(ConfigurableJoint, ConnectedBodyCanChangeAtRunTime) {
    PhysicsTestEnv env;
    env.world.SetGravity({0, -9.81f, 0});
    GameObject& a = env.Box("a", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, true);
    GameObject& b = env.Box("b", {1, 5, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto& j = b.AddComponent<ConfigurableJoint>();
    for (int i = 0; i < 6; ++i) {
        using M = ConfigurableJointMotion;
        if (i < 3) j.SetXMotion(M::Locked), j.SetYMotion(M::Locked), j.SetZMotion(M::Locked);
        j.SetAngularXMotion(M::Locked), j.SetAngularYMotion(M::Locked), j.SetAngularZMotion(M::Locked);
    }
    j.SetConnectedBody(a.GetComponent<Rigidbody>());
    env.Steps(30);
    EXPECT_NEAR(glm::length(a.transform().position() - b.transform().position()), 1.f, 0.02f) << "fall together";
    EXPECT_LT(a.transform().position().y, 4.5f);
    // To the world: b stops where it is, a keeps falling.
    j.SetConnectedBody(nullptr);
    env.Steps(1);
    const float by = b.transform().position().y;
    env.Steps(30);
    EXPECT_NEAR(b.transform().position().y, by, 0.05f);
    EXPECT_LT(a.transform().position().y, by - 2.f);
    // The connected body destroyed: the joint keeps b pinned to the world without crashing.
    j.SetConnectedBody(a.GetComponent<Rigidbody>());
    env.Steps(2);
    Destroy(a);
    env.Steps(30);
    EXPECT_NEAR(b.transform().position().y, by, 0.3f);
}

/*
 * Runs humanoid ragdolls in a small physics scene and checks how they follow their animation, fall
 * away from it and return to it. The fixture registers the physics, animation and puppet systems
 * over a ground box. MakeUnit then builds a skeleton, animates it, wraps it in a puppet and
 * attaches a tracker whose angle measures the tilt. Steps advances frames of 0.02 s with one
 * physics step in each, so 50 steps are one second. The last two tests cover the joint rotation
 * helper, first as plain math and then on a driven joint.
 */
#include <gtest/gtest.h>

#include "../core/CoreTestEnv.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidSkeleton.h"
#include "game/units/UnitAnimatorControllers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ragdoll/CenterOfMassTracker.h"
#include "platform/ragdoll/JointSpace.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetBehaviour.h"
#include "platform/ragdoll/PuppetBuilder.h"
#include "platform/ragdoll/PuppetSystem.h"

namespace {
constexpr int kGroundLayer = 0;
constexpr int kRagdollLayer = 9;
constexpr float kStep = 0.02f;  // one physics step per frame

// Counts its hooks and raises a fall like a game behaviour would.
class CountingBehaviour : public PuppetBehaviour {
public:
    int initiated = 0;
    int steps = 0;
    float lastDt = 0.f;
    void OnInitiate() override { ++initiated; }
    void OnFixedStep(float dt) override {
        ++steps;
        lastDt = dt;
    }
};

class Puppets : public ::testing::Test {
protected:
    Puppets() {
        // The engine takes ownership through the unique_ptr. The plain pointer is kept for the
        // collision queries and is valid only as long as env.
        world = &env.engine.AddSystem(std::make_unique<PhysicsWorld>());
        env.engine.AddSystem(std::make_unique<AnimationSystem>());
        env.engine.AddSystem(std::make_unique<PuppetSystem>());
        GameObject& ground = env.scene().CreateGameObject("Ground");
        ground.SetLayer(kGroundLayer);
        // A box one unit high centred at -0.5 has its top face at y = 0, the height at which units
        // are placed.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({60, 1, 60});
    }

    // The pointers own nothing. They refer to components in the fixture's scene, so a Unit can be
    // copied freely but must not outlive that scene.
    struct Unit {
        HumanoidSkeleton skeleton;
        Animator* anim = nullptr;
        Puppet* puppet = nullptr;
        CenterOfMassTracker* com = nullptr;
    };
    // The root gets its position, scale and yaw before the skeleton and the bodies are built
    // beneath it, so both are created in the final pose. The tracker likewise receives its puppet
    // before Initiate is called.
    Unit MakeUnit(Vector3 at = {0, 0, 0}, bool walk = false, Vector3 scale = Vector3(1.f), float yaw = 0.f) {
        Unit u;
        GameObject& root = env.scene().CreateGameObject("Unit");
        root.transform().SetPosition(at);
        root.transform().SetLocalScale(scale);
        root.transform().SetEulerAngles({0, yaw, 0});
        u.skeleton = HumanoidSkeleton::Build(env.scene(), &root.transform());
        u.anim = &u.skeleton.root->gameObject().AddComponent<Animator>();
        u.anim->SetController(UnitAnimatorControllers::Body());
        u.anim->SetBool(Animator::StringToHash("Walk"), walk);
        PuppetBuilder::Settings s;
        s.layer = kRagdollLayer;
        u.puppet = &PuppetBuilder::Humanoid(env.scene(), u.skeleton, s);
        u.com = &root.AddComponent<CenterOfMassTracker>();
        u.com->puppet = u.puppet;
        // The mask names the ground layer only, which keeps the ragdoll's own bodies on layer 9
        // out of it.
        u.com->Initiate(LayerMask::Of(kGroundLayer));
        return u;
    }
    void Steps(int n) { env.Frames(n, kStep); }
    // Mean distance of the bodies from their animated targets.
    static float MeanError(const Puppet& p) {
        // Needs at least one muscle, because the sum is divided by their number.
        float e = 0.f;
        for (const Muscle& m : p.muscles) e += glm::length(m.rigidbody->position() - m.targetPosition);
        return e / static_cast<float>(p.muscles.size());
    }

    CoreTestEnv env;
    PhysicsWorld* world = nullptr;
};

TEST_F(Puppets, HumanoidPuppetHasElevenMusclesPelvisFirstOnTheRagdollLayer) {
    Unit u = MakeUnit();
    Steps(1);
    const Puppet& p = *u.puppet;
    ASSERT_EQ(p.muscles.size(), 11u);
    EXPECT_EQ(p.muscles[0].name, "Hips");
    EXPECT_EQ(p.muscles[0].joint, nullptr);
    for (size_t i = 0; i < p.muscles.size(); ++i) {
        const Muscle& m = p.muscles[i];
        EXPECT_EQ(m.rigidbody->gameObject().layer(), kRagdollLayer) << m.name;
        EXPECT_TRUE(m.rigidbody->isKinematic()) << "unhit puppets start kinematic";
        // Parents come before their children in the list, so a pass in list order has handled the
        // parent first. For the pelvis at index 0 the check means a negative parent index.
        EXPECT_LT(m.parent, static_cast<int>(i));
        if (i > 0) {
            ASSERT_NE(m.joint, nullptr) << m.name;
            EXPECT_EQ(m.joint->connectedBody(), p.muscles[static_cast<size_t>(m.parent)].rigidbody);
        }
        EXPECT_EQ(m.target, u.skeleton.root->FindDeep(m.name));
    }
    EXPECT_FALSE(p.isAwake());
}

TEST_F(Puppets, KinematicModeMatchesTheAnimationExactly) {
    // Under a plain root, a uniformly scaled and turned one (bone poses are
    // composed down the chain), and a non-uniformly scaled one (shear: the
    // bones' own matrices).
    struct Case {
        Vector3 scale;
        float yaw;
    } cases[] = {{Vector3(1.f), 0.f}, {Vector3(1.4f), 30.f}, {Vector3(1.f, 1.3f, 0.8f), 0.f}};
    float x = 0.f;
    for (const Case& c : cases) {
        Unit u = MakeUnit({x, 0, 0}, true, c.scale, c.yaw);
        // Units of earlier cases stay in the scene, so each new one stands 4 units further along
        // to keep clear of them.
        x += 4.f;
        u.puppet->SetMode(PuppetMode::Kinematic);
        std::vector<Vector3> bonePos(11);
        std::vector<Quaternion> boneRot(11);
        Steps(10);
        float worst = 0.f, worstAngle = 0.f;
        for (int f = 0; f < 60; ++f) {
            for (size_t i = 0; i < 11; ++i) {
                // The bones are sampled before the step. Read afterwards, they would have walked
                // on by a frame and the comparison would show that motion as an error.
                bonePos[i] = u.puppet->muscles[i].target->position();
                boneRot[i] = u.puppet->muscles[i].target->rotation();
            }
            u.puppet->AddForce(0, {0, 0, 500});  // no effect on a kinematic puppet
            Steps(1);  // bodies take the pose the animation had when the step began
            for (size_t i = 0; i < 11; ++i) {
                const Rigidbody& rb = *u.puppet->muscles[i].rigidbody;
                worst = std::max(worst, glm::length(rb.position() - bonePos[i]));
                worstAngle = std::max(worstAngle, Quat::Angle(rb.rotation(), boneRot[i]));
            }
        }
        // The y scale tells the cases apart in a failure message, being 1, 1.4 and 1.3.
        EXPECT_LT(worst, 1e-4f) << c.scale.y;
        EXPECT_LT(worstAngle, 0.05f) << c.scale.y;
        EXPECT_FALSE(u.puppet->isAwake());
    }
}

TEST_F(Puppets, PinnedAwakePuppetFollowsTheWalkClipClosely) {
    Unit u = MakeUnit({0, 0, 0}, true);
    u.puppet->canSleep = false;  // keep the full ragdoll running
    Steps(1);
    ASSERT_TRUE(u.puppet->isAwake());
    float worst = 0.f, sum = 0.f;
    int n = 0;
    // The first second is left out of the figures, so that the change from the starting pose to
    // the walk does not count. The loop then measures three seconds.
    Steps(50);
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        const float e = MeanError(*u.puppet);
        worst = std::max(worst, e);
        sum += e;
        ++n;
    }
    EXPECT_LT(sum / n, 0.04f) << "mean body distance from the walk animation";
    // The mean can hide a short excursion, so the worst step has a bound of its own, twice as
    // wide.
    EXPECT_LT(worst, 0.08f);
    EXPECT_LT(u.com->angle(), 15.f);
    // The visible skeleton shows the bodies.
    const Muscle& hips = u.puppet->muscles[0];
    EXPECT_NEAR(glm::length(hips.target->position() - hips.rigidbody->position()), 0.f, 1e-3f);
}

TEST_F(Puppets, PinZeroAndAnImpulseFallsThenPinOneStandsUp) {
    Unit u = MakeUnit();
    Steps(20);
    EXPECT_LT(u.com->angle(), 5.f);
    // The pins draw the bodies to their animated positions, so they have to be off for the push to
    // topple the unit.
    u.puppet->pinWeight = 0.f;
    u.puppet->AddForce(0, {0, 0, 250});  // backwards push on the pelvis
    // The puppet must be awake as soon as the force is added, before any step has run.
    EXPECT_TRUE(u.puppet->isAwake());
    float maxTilt = 0.f;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        maxTilt = std::max(maxTilt, u.com->angle());
    }
    EXPECT_GT(maxTilt, 60.f);
    // The peak alone would also pass for a unit that swayed and recovered, so the tilt at the end
    // is checked too.
    EXPECT_GT(u.com->angle(), 60.f) << "still down with no pins";
    EXPECT_LT(u.puppet->muscles[2].rigidbody->position().y, 0.8f) << "head near the ground";

    u.puppet->pinWeight = 1.f;
    Steps(100);
    EXPECT_LT(u.com->angle(), 10.f) << "pinned to the standing animation again";
    EXPECT_GT(u.puppet->muscles[2].rigidbody->position().y, 1.4f);
    // Sleep is checked later than the upright pose, since the puppet may still be settling when it
    // first stands again.
    Steps(100);
    EXPECT_FALSE(u.puppet->isAwake()) << "settled puppets go back to sleep";
}

TEST_F(Puppets, DeadPuppetGoesLimpAndStaysDown) {
    Unit u = MakeUnit();
    Steps(10);
    u.puppet->SetState(PuppetState::Dead);
    EXPECT_TRUE(u.puppet->isAwake());
    u.puppet->pinWeight = 1.f;  // pins do not hold the dead
    Steps(200);
    EXPECT_GT(u.com->angle(), 60.f);
    // The head height after four seconds is the reference for the next four, in which the body may
    // shift by no more than 0.15.
    const float headY = u.puppet->muscles[2].rigidbody->position().y;
    EXPECT_LT(headY, 0.6f);
    Steps(200);
    EXPECT_GT(u.com->angle(), 60.f);
    EXPECT_TRUE(u.puppet->isFrozen()) << "a body at rest stops costing solver time";
    EXPECT_NEAR(u.puppet->muscles[2].rigidbody->position().y, headY, 0.15f);
    // The visible skeleton lies with it.
    EXPECT_LT(u.skeleton.bone(HumanBodyBone::Head)->position().y, 0.7f);
    for (const Muscle& m : u.puppet->muscles) EXPECT_EQ(m.rigidbody->gameObject().layer(), kRagdollLayer);
}

TEST_F(Puppets, SleepingPuppetWakesOnFastContactsOnly) {
    Unit u = MakeUnit();
    Steps(10);
    ASSERT_FALSE(u.puppet->isAwake());
    // Places a ball 1.5 units from the unit, at chest height and moving along +Z towards it.
    // Without gravity it keeps that height, so speed is the only thing that differs between the
    // two throws. At 0.8 the ball can cover 2.4 units in 150 steps, and at 12 it can cover 3.6 in
    // 15 steps, so both have time to arrive.
    auto ball = [&](float speed) {
        GameObject& b = env.scene().CreateGameObject("Ball");
        b.transform().SetPosition({0, 1.3f, -1.5f});
        b.AddComponent<Rigidbody>().SetMass(2.f);
        b.AddComponent<SphereCollider>().SetRadius(0.15f);
        b.GetComponent<Rigidbody>()->SetUseGravity(false);
        b.GetComponent<Rigidbody>()->SetVelocity({0, 0, speed});
        return &b;
    };
    GameObject* slow = ball(0.8f);
    Steps(150);
    EXPECT_FALSE(u.puppet->isAwake()) << "a slow push does not wake it";
    // The slow ball is removed so that it cannot take part in the contact that follows.
    env.scene().Destroy(*slow);
    int wakes = 0;
    // The counter is attached after the slow contact and must end at exactly one, so further
    // touches of an awake puppet may not raise the event again.
    u.puppet->onWake.Add([&] { ++wakes; });
    ball(12.f);
    Steps(15);
    EXPECT_EQ(wakes, 1);
}

TEST_F(Puppets, InternalCollisionsToggleEveryUnjoinedPair) {
    Unit u = MakeUnit();
    Steps(1);
    // Head and hand stand for a pair with no joint between them, head and spine for a joined pair.
    // The indices rely on the builder's muscle order.
    Collider* head = u.puppet->muscles[2].rigidbody->GetComponent<Collider>();
    Collider* hand = u.puppet->muscles[4].rigidbody->GetComponent<Collider>();
    Collider* spine = u.puppet->muscles[1].rigidbody->GetComponent<Collider>();
    EXPECT_TRUE(world->GetIgnoreCollision(*head, *hand));
    u.puppet->SetInternalCollisions(true);
    EXPECT_FALSE(world->GetIgnoreCollision(*head, *hand));
    EXPECT_FALSE(world->GetIgnoreCollision(*head, *spine)) << "joined pairs are the joint's business";
    u.puppet->SetInternalCollisions(false);
    EXPECT_TRUE(world->GetIgnoreCollision(*head, *hand));
}

TEST_F(Puppets, BehavioursAreInitiatedOnceAndSteppedEveryPhysicsStep) {
    GameObject& root = env.scene().CreateGameObject("Unit");
    HumanoidSkeleton s = HumanoidSkeleton::Build(env.scene(), &root.transform());
    // The behaviour is added before the puppet exists and is not passed to the builder, so the
    // link checked below is made without help from the test.
    auto& b = root.AddComponent<CountingBehaviour>();
    Puppet& p = PuppetBuilder::Humanoid(env.scene(), s);
    Steps(25);
    EXPECT_EQ(b.puppet(), &p);
    EXPECT_EQ(b.initiated, 1);
    EXPECT_EQ(b.steps, 25);
    EXPECT_FLOAT_EQ(b.lastDt, 0.02f);
}

TEST_F(Puppets, MappingWeightChoosesBetweenRagdollAndAnimation) {
    Unit u = MakeUnit();
    Steps(5);
    u.puppet->pinWeight = 0.f;
    u.puppet->AddForce(0, {0, 0, 200});
    Steps(60);
    const Muscle& spine = u.puppet->muscles[1];
    // By default the bones are written from the bodies, so the two nearly coincide even after the
    // push.
    EXPECT_LT(Quat::Angle(spine.target->rotation(), spine.rigidbody->rotation()), 0.5f);
    u.puppet->mappingWeight = 0.f;
    // One step is enough for the new weight to show. The bodies still lie as they fell while the
    // bones return to the animation, which opens the angle between them.
    Steps(1);
    EXPECT_GT(Quat::Angle(spine.target->rotation(), spine.rigidbody->rotation()), 20.f)
        << "the skeleton shows the standing animation";
    EXPECT_GT(u.skeleton.bone(HumanBodyBone::Head)->position().y, 1.5f);
}

TEST(JointSpaceTest, LocalTargetUsesTheJointFrame) {
    // With the default axes the frame is the identity and the target is the inverse turn.
    const Quaternion q = Quat::Euler(30, 0, 0);
    const Quaternion t = JointSpace::LocalTarget(JointSpace::Frame({1, 0, 0}, {0, 1, 0}), q, Quat::identity);
    EXPECT_LT(Quat::Angle(t, glm::inverse(q)), 1e-3f);
    // A joint whose axis is Z sees a turn about Z as a turn about its own X.
    const Quaternion f = JointSpace::Frame({0, 0, 1}, {0, 1, 0});
    // The frame turns the joint's Z axis into its own X, and the target is an inverse turn, so +40
    // degrees about Z becomes -40 about X.
    const Quaternion tz = JointSpace::LocalTarget(f, Quat::Euler(0, 0, 40), Quat::identity);
    EXPECT_LT(Quat::Angle(tz, Quat::Euler(-40, 0, 0)), 1e-3f);
}

TEST_F(Puppets, JointDrivenTowardALocalRotationReachesIt) {
    // A joint rig of two bodies: a fixed parent and a driven child.
    GameObject& parent = env.scene().CreateGameObject("Parent");
    parent.transform().SetPosition({0, 3, 0});
    auto& prb = parent.AddComponent<Rigidbody>();
    prb.SetIsKinematic(true);
    parent.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
    GameObject& child = env.scene().CreateGameObject("Child");
    child.transform().SetPosition({0, 2.5f, 0});
    auto& crb = child.AddComponent<Rigidbody>();
    crb.SetMass(2.f);
    crb.SetUseGravity(false);  // only the drive turns it
    child.AddComponent<BoxCollider>().SetSize({0.2f, 0.6f, 0.2f});
    auto& j = child.AddComponent<ConfigurableJoint>();
    j.SetConnectedBody(&prb);
    // The anchor lies at the top of the child, at 2.5 + 0.5 = 3, which is the parent's centre. The
    // locked axes therefore start out satisfied and the drive has only rotation to deal with.
    j.SetAnchor({0, 0.5f, 0});
    j.SetXMotion(ConfigurableJointMotion::Locked);
    j.SetYMotion(ConfigurableJointMotion::Locked);
    j.SetZMotion(ConfigurableJointMotion::Locked);
    j.SetRotationDriveMode(RotationDriveMode::Slerp);
    j.SetSlerpDrive({2000.f, 60.f});
    // Targets are measured from the rotation the joint started with, so this is taken once, before
    // the drive has turned anything. Using the current rotation in the loop would shift each
    // target by the turn before it.
    const Quaternion start = child.transform().rotation();
    for (const Vector3 e : {Vector3(-50, 0, 0), Vector3(40, 0, 0), Vector3(0, 0, 35), Vector3(0, 45, 0)}) {
        JointSpace::SetTargetRotationLocal(j, Quat::Euler(e), start);
        // Two seconds for each target. The child sets out from where the last target left it, so
        // the drive also has to undo earlier turns.
        Steps(100);
        EXPECT_LT(Quat::Angle(child.transform().rotation(), Quat::Euler(e)), 2.f)
            << e.x << "," << e.y << "," << e.z;
    }
    // Capturing begins before the joint is switched to world space, so that the message from the
    // next call is counted.
    LogCapture log;
    j.SetConfiguredInWorldSpace(true);
    JointSpace::SetTargetRotationLocal(j, Quat::identity, start);
    EXPECT_EQ(log.Count("SetTargetRotationLocal should not be used with joints that are configured in world space"), 1);
    // Kinematic switching of the whole rig.
    EXPECT_EQ(JointSpace::SetKinematic(env.scene().rootObjects()[0]->transform(), true), 0);
    // The result is the number of bodies switched, and the child carries one.
    EXPECT_EQ(JointSpace::SetKinematic(child.transform(), true), 1);
    EXPECT_TRUE(crb.isKinematic());
}
}  // namespace

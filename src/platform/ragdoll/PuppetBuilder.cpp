/*
 * Turns a humanoid skeleton into a physical puppet from one table of parts indexed by muscle slot.
 * Humanoid() walks the slots in order and gives each an object at the bone's pose, a kinematic
 * body, a collider and, except for the pelvis, a joint to a body made earlier in the same loop.
 * The other helpers work on one part at a time, so jointed rigs can share them. The table,
 * kMuscleBones and the support slots set at the end use the same numbering and must change
 * together.
 */
#include "platform/ragdoll/PuppetBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ragdoll/MuscleContactRelay.h"
#include "platform/ragdoll/Puppet.h"

namespace {
using B = HumanBodyBone;

// In the order of PuppetBuilder::kMuscleBones. Negative X swings a limb
// forward; knees bend with positive X, elbows with negative X.
constexpr PuppetBuilder::BodyPart kSpecs[11] = {
    {-1, 0.15f, 0, 0, 0, 0},         // Hips
    {0, 0.20f, -30, 45, 30, 25},     // Spine
    {1, 0.07f, -40, 50, 60, 30},     // Head
    {1, 0.05f, -170, 80, 60, 100},   // LeftUpperArm
    {3, 0.04f, -150, 5, 15, 10},     // LeftLowerArm
    {1, 0.05f, -170, 80, 60, 100},   // RightUpperArm
    {5, 0.04f, -150, 5, 15, 10},     // RightLowerArm
    {0, 0.12f, -110, 45, 30, 45},    // LeftUpperLeg
    {7, 0.08f, -5, 150, 5, 5},       // LeftLowerLeg
    {0, 0.12f, -110, 45, 30, 45},    // RightUpperLeg
    {9, 0.08f, -5, 150, 5, 5},       // RightLowerLeg
};
}  // namespace

// The index is not checked, so a -1 from MuscleSlot has to be caught before it gets here.
const PuppetBuilder::BodyPart& PuppetBuilder::Part(int slot) { return kSpecs[slot]; }

int PuppetBuilder::MuscleSlot(HumanBodyBone bone) {
    for (int i = 0; i < 11; ++i)
        if (kMuscleBones[i] == bone) return i;
    return -1;
}

Rigidbody& PuppetBuilder::AddBodyRigidbody(GameObject& go, int slot, float totalMass) {
    Rigidbody& rb = go.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    // The eleven shares add up to 1, so the bodies together weigh totalMass: of 60, the pelvis
    // with 0.15 gets 9.
    rb.SetMass(totalMass * kSpecs[slot].massShare);
    rb.SetAngularDrag(0.5f);
    rb.SetMaxAngularVelocity(20.f);
    return rb;
}

void PuppetBuilder::LimitJoint(ConfigurableJoint& j, Rigidbody& parent, int slot) {
    const BodyPart& spec = kSpecs[slot];
    j.SetConnectedBody(&parent);
    // The pivot is the body's own origin, which Humanoid() places on the bone, so the part turns
    // about the bone's start.
    j.SetAnchor({0, 0, 0});
    j.SetAxis({1, 0, 0});
    j.SetSecondaryAxis({0, 1, 0});
    j.SetXMotion(ConfigurableJointMotion::Locked);
    j.SetYMotion(ConfigurableJointMotion::Locked);
    j.SetZMotion(ConfigurableJointMotion::Locked);
    j.SetAngularXMotion(ConfigurableJointMotion::Limited);
    j.SetAngularYMotion(ConfigurableJointMotion::Limited);
    j.SetAngularZMotion(ConfigurableJointMotion::Limited);
    // X has separate low and high limits, while Y and Z take one value each: a lower arm ranges
    // from -150 to 5 about X, but has a single 15 for Y and 10 for Z.
    j.SetLowAngularXLimit({spec.lowX});
    j.SetHighAngularXLimit({spec.highX});
    j.SetAngularYLimit({spec.limitY});
    j.SetAngularZLimit({spec.limitZ});
}

Collider& PuppetBuilder::AddBodyCollider(GameObject& go, const HumanoidSkeleton& sk, HumanBodyBone bone) {
    const float s = sk.proportions.scale();
    const float g = sk.proportions.girth;
    const float len = sk.Length(bone);
    const float r = sk.Radius(bone);
    switch (bone) {
        case B::Hips: {
            auto& c = go.AddComponent<BoxCollider>();
            c.SetSize({0.30f * s * g, 0.20f * s, 0.20f * s * g});
            return c;
        }
        case B::Spine: {
            auto& c = go.AddComponent<BoxCollider>();
            // Shortened by 0.02 * s and centred on the bone, the box leaves a gap of 0.01 * s at
            // either end.
            c.SetSize({0.34f * s * g, len - 0.02f * s, 0.20f * s * g});
            c.SetCenter({0, len * 0.5f, 0});
            return c;
        }
        case B::Head: {
            auto& c = go.AddComponent<SphereCollider>();
            c.SetRadius(r);
            c.SetCenter({0, r, 0});
            return c;
        }
        default: {
            // Lower limbs carry the hand or the foot.
            float full = len;
            if (bone == B::LeftLowerArm) full += sk.Length(B::LeftHand);
            if (bone == B::RightLowerArm) full += sk.Length(B::RightHand);
            if (bone == B::LeftLowerLeg) full += sk.Length(B::LeftFoot);
            if (bone == B::RightLowerLeg) full += sk.Length(B::RightFoot);
            auto& c = go.AddComponent<CapsuleCollider>();
            c.SetDirection(1);
            c.SetRadius(r);
            // A capsule's height includes both round caps, so it is kept just above 2 * r even for
            // a very short, thick limb.
            c.SetHeight(std::max(full, 2.f * r + 0.01f));
            // Arms and legs extend along the bone's -Y, unlike the spine and head, whose shapes
            // sit on +Y.
            c.SetCenter({0, -full * 0.5f, 0});
            return c;
        }
    }
}

Puppet& PuppetBuilder::Humanoid(Scene& scene, const HumanoidSkeleton& sk, const Settings& settings) {
    const float s = sk.proportions.scale();
    const float g = sk.proportions.girth;
    // Scale counts in three dimensions and girth in two, since girth does not lengthen the body: a
    // mass of 60 at scale 0.5 and girth 1 becomes 7.5.
    const float totalMass = settings.mass * s * s * s * g * g;
    Transform* parent = settings.parent ? settings.parent : (sk.root ? sk.root->parent() : nullptr);
    GameObject& root = scene.CreateGameObject("Puppet", parent);
    Puppet& puppet = root.AddComponent<Puppet>();
    puppet.targetRoot = sk.root;
    puppet.scale = s;

    for (int i = 0; i < 11; ++i) {
        const B bone = kMuscleBones[i];
        const BodyPart& spec = kSpecs[i];
        Transform* target = sk.bone(bone);
        GameObject& go = scene.CreateGameObject(HumanBoneName(bone), &root.transform());
        go.SetLayer(settings.layer);
        if (target) go.transform().SetPositionAndRotation(target->position(), target->rotation());

        Rigidbody& rb = AddBodyRigidbody(go, i, totalMass);
        Collider* col = &AddBodyCollider(go, sk, bone);
        col->SetFriction(settings.friction);

        Muscle m;
        m.name = HumanBoneName(bone);
        m.target = target;
        m.rigidbody = &rb;
        m.parent = spec.parent;
        if (spec.parent >= 0) {
            auto& j = go.AddComponent<ConfigurableJoint>();
            // The parent is already in the list because each row of the table names a lower slot:
            // the head, slot 2, hangs on slot 1. A row placed before its parent would index past
            // the end here.
            LimitJoint(j, *puppet.muscles[static_cast<size_t>(spec.parent)].rigidbody, i);
            j.SetRotationDriveMode(RotationDriveMode::Slerp);
            m.joint = &j;
        }
        go.AddComponent<MuscleContactRelay>().puppet = &puppet;
        puppet.muscles.push_back(std::move(m));
    }
    // Slots 8 and 10 are the lower legs. Each point lies at the sole, below the knee by shin plus
    // foot: lengths 0.4 and 0.1 give y = -0.5, the lower end of that leg's capsule.
    puppet.supportMuscles = {8, 10};
    puppet.supportPoints = {{0, -(sk.Length(B::LeftLowerLeg) + sk.Length(B::LeftFoot)), 0},
                            {0, -(sk.Length(B::RightLowerLeg) + sk.Length(B::RightFoot)), 0}};
    return puppet;
}

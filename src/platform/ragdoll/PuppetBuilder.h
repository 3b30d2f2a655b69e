#pragma once
#include "platform/anim/HumanoidSkeleton.h"

class Puppet;
class Collider;
class ConfigurableJoint;
class Rigidbody;
class GameObject;
class Scene;
class Transform;

// Builds the standard humanoid puppet for a skeleton: eleven bodies (pelvis
// first; hands and feet ride on the lower limbs) as objects named after their
// bones under a new "Puppet" object, each with a collider on `layer`, joined
// by limited 6-DOF joints with slerp drives, and the Puppet component on the
// "Puppet" object. The puppet starts kinematic on the animation.
class PuppetBuilder {
public:
    struct Settings {
        int layer = 0;
        // Parent of the "Puppet" object; default: the skeleton root's parent.
        // Do not move it while the puppet is awake.
        Transform* parent = nullptr;
        // Mass of a 1.8 m body of girth 1; it grows with the volume.
        float mass = 60.f;
        float friction = 0.7f;
    };

    static Puppet& Humanoid(Scene& scene, const HumanoidSkeleton& skeleton, const Settings& settings);
    // The collider of one body part, sized from the skeleton (lower limbs carry the hand or the foot);
    // jointed rigs use the same shapes as puppets.
    static Collider& AddBodyCollider(GameObject& go, const HumanoidSkeleton& skeleton, HumanBodyBone bone);
    static Puppet& Humanoid(Scene& scene, const HumanoidSkeleton& skeleton) { return Humanoid(scene, skeleton, Settings{}); }

    // The body plan, shared by puppets and jointed rigs, per muscle slot.
    struct BodyPart {
        int parent;  // slot of the parent body, -1 for the pelvis
        float massShare;
        // Angular limits in degrees: low and high about the joint's X axis, then Y and Z.
        float lowX, highX, limitY, limitZ;
    };
    static const BodyPart& Part(int slot);
    // The slot of a bone in kMuscleBones, -1 for bones that ride on another body.
    static int MuscleSlot(HumanBodyBone bone);
    // A kinematic body with the part's share of totalMass.
    static Rigidbody& AddBodyRigidbody(GameObject& go, int slot, float totalMass);
    // Joins a body to its parent at its origin, rotation limited to the part's range.
    static void LimitJoint(ConfigurableJoint& joint, Rigidbody& parent, int slot);

    // Muscle order of Humanoid().
    static constexpr HumanBodyBone kMuscleBones[11] = {
        HumanBodyBone::Hips,          HumanBodyBone::Spine,         HumanBodyBone::Head,
        HumanBodyBone::LeftUpperArm,  HumanBodyBone::LeftLowerArm,  HumanBodyBone::RightUpperArm,
        HumanBodyBone::RightLowerArm, HumanBodyBone::LeftUpperLeg,  HumanBodyBone::LeftLowerLeg,
        HumanBodyBone::RightUpperLeg, HumanBodyBone::RightLowerLeg,
    };
};

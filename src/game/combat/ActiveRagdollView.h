#pragma once
#include <string>
#include <vector>

#include "platform/anim/HumanoidSkeleton.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/ConfigurableJoint.h"

class Rigidbody;
class ActiveRagdollAnimationTarget;

namespace Brenmoor {

// One bone of a jointed ragdoll.
struct RagdollProperty {
    std::string name;
    HumanBodyBone bone = HumanBodyBone::Hips;
    Ref<Rigidbody> rb;
    Ref<ConfigurableJoint> configurableJoint;
    Ref<ActiveRagdollAnimationTarget> animationTarget;
};

// The joint rig: a ragdoll of jointed bodies whose joints follow an animated
// skeleton, and whose hips joint (to the world) holds it upright. Fast hips
// mean a knock-down: the hips go limp until the body has lain still for
// standDelay, then the hips' drives come back over getUpSeconds, so the body
// rises instead of snapping up.
class ActiveRagdollView : public Component {
public:
    // Knock-down forces are authored as forces over one physics step.
    static constexpr float kForceToImpulse = 0.02f;
    // Fastest turn of a standing body, radians per second.
    static constexpr float kTurnSpeed = 6.f;
    // How fast a leaning standing body rights itself, per radian of lean per second.
    static constexpr float kBalanceRate = 8.f;

    std::vector<RagdollProperty> ragdollProperties;
    // The hidden animated skeleton: kept under the body, so what stands for
    // the unit (its animator object) and its front checker go with it.
    Ref<GameObject> animatedRoot;
    bool fall = false;
    bool autoStand = true;
    float fallThreshold = 10.f;
    float standDelay = 1.5f;
    float deadJointStrength = 5.f;
    // How long the hips take to regain their full strength when standing up.
    float getUpSeconds = 0.8f;
    // A standing body closes a turn's gap in about this long.
    float turnSeconds = 0.3f;
    float getUpDt = 0.f;
    bool isDead = false;

    RagdollProperty* Hips = nullptr;
    RagdollProperty* Spine = nullptr;
    RagdollProperty* Head = nullptr;
    // The record of a bone, or none.
    RagdollProperty* Part(HumanBodyBone bone);

    Event<> OnGetUp;

    // Collapses for good: every joint weak, the animation targets off, the hips limp.
    void Dead();
    // Every body kinematic on the animation (true) or simulated.
    void SetStatic(bool toTrue);
    bool isStatic() const { return m_static; }
    // A hit: down at once, pushed along direction.
    void Knock(const Vector3& direction, float force);
    // The way the standing body turns to face (the turn itself runs every physics step).
    void UpdateRotation(const Vector3& dir, float t = 1.f);
    // Speed of the hips' body.
    float HipsSpeed() const;

    void Awake() override;
    void FixedUpdate() override;

private:
    void SetHipsDrive(float strength);
    void FollowBody();
    void Balance(float strength);
    void Turn(float strength);
    JointDrive m_hipsX, m_hipsYZ;
    float m_restYaw = 0.f;
    bool m_restYawSet = false;
    float m_wantYaw = 0.f;
    bool m_hasWantYaw = false;
    float m_rise = 1.f;  // strength share of the hips drives while getting up
    bool m_static = true;
};

}  // namespace Brenmoor

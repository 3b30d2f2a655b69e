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

    // Level of detail. A body that stands steady and unhit for restDelay
    // rests: every part turns kinematic on the animated pose and the body
    // walks and turns as one piece, costing no solver time, until a blow, a
    // fall, a swing of its own (restBlocked), its death or a contact from a
    // moving body wakes the full ragdoll. A dead body that has lain still for
    // deadSettleDelay sleeps where it lies until something moving hits it.
    bool canRest = true;
    bool restBlocked = false;  // set by the unit while it must stay physical
    float restDelay = 0.5f;
    float restLean = 0.3f;            // radians of the hips from upright
    float restPoseTolerance = 0.6f;   // radians of any joint from its animated pose
    float restSpeedTolerance = 0.6f;  // m/s of the hips up or down
    float restTurnTolerance = 2.f;    // radians per second of the hips
    float restBlendTime = 0.2f;       // to the animated pose once at rest
    float wakeSpeed = 2.f;            // relative speed of a contact that wakes it
    float wakeSpeedFromRagdolls = 6.f;  // the same for the parts of another body
    float deadSettleSpeed = 0.2f;
    float deadSettleDelay = 0.6f;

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

    bool isResting() const { return m_resting; }
    bool isFrozen() const { return m_frozen; }
    // The full ragdoll again, from rest or frozen.
    void WakeUp();
    // A contact on one of the parts, from the parts' relay.
    void OnPartContact(float relativeSpeed, bool otherIsMovingBody, bool otherIsRagdoll);
    // Velocity of the resting body (of the hips while awake).
    Vector3 BodyVelocity() const;
    // One step of the resting body's walk: its velocity changed by accel
    // (horizontal), its hips held at their height over groundY when known, and
    // turned towards the wanted facing as the awake body turns.
    void RestWalk(const Vector3& accel, float groundY, bool hasGround);

    void Awake() override;
    void FixedUpdate() override;

private:
    void SetHipsDrive(float strength);
    void FollowBody();
    void Balance(float strength);
    void Turn(float strength);
    void CheckRest(float step);
    void CheckSettle(float step);
    void Rest();
    void SetPartsKinematic(bool on);
    bool AnyPartAwake() const;
    float Yaw() const;
    Quaternion Upright(float yaw) const;
    JointDrive m_hipsX, m_hipsYZ;
    float m_restYaw = 0.f;
    Quaternion m_restRotation{1.f, 0.f, 0.f, 0.f};  // the hips' rotation at m_restYaw
    bool m_restYawSet = false;
    float m_wantYaw = 0.f;
    bool m_hasWantYaw = false;
    float m_rise = 1.f;  // strength share of the hips drives while getting up
    bool m_static = true;
    bool m_resting = false;
    bool m_frozen = false;
    float m_settle = 0.f;
    float m_yaw = 0.f;  // facing of the resting body
    Vector3 m_restVelocity{0.f};
    float m_restHeight = 0.f;  // of the resting hips over the ground
    bool m_restHeightSet = false;
    Quaternion m_hipsFrom{1.f, 0.f, 0.f, 0.f};  // the hips' rotation when they came to rest
    float m_restBlend = 1.f;
};

}  // namespace Brenmoor

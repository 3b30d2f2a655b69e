/*
 * Runs a jointed body that stands, falls, gets up, and drops to cheaper states when little
 * happens. FixedUpdate picks the state each physics step: static and frozen bodies are skipped, a
 * resting one just has its root follow and its wake conditions checked, a fallen one lies limp
 * until it may stand, and a standing one is balanced, turned and tested for rest. At rest the
 * parts are kinematic and RestWalk moves the hips; WakeUp hands them back to the simulation with
 * the stored velocity. The first SetStatic(false) captures the upright pose that turning and
 * resting are measured against, so it has to come before them.
 */
#include "game/combat/ActiveRagdollView.h"

#include <algorithm>
#include <cmath>

#include "game/scene/ActiveRagdollAnimationTarget.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace Brenmoor {

namespace {
// The turn from yaw to want, the short way round (radians).
float YawGap(float want, float yaw) {
    // Wanting 3 with a yaw of -3 gives 6, which is more than half a turn, so it becomes about
    // -0.28.
    float err = want - yaw;
    while (err > 3.14159265f) err -= 6.2831853f;
    while (err < -3.14159265f) err += 6.2831853f;
    return err;
}
}  // namespace

RagdollProperty* ActiveRagdollView::Part(HumanBodyBone bone) {
    for (RagdollProperty& p : ragdollProperties)
        if (p.bone == bone) return &p;
    return nullptr;
}

void ActiveRagdollView::Awake() {
    // These point into ragdollProperties, so its elements must stay in place after this call.
    Hips = Part(HumanBodyBone::Hips);
    Spine = Part(HumanBodyBone::Spine);
    Head = Part(HumanBodyBone::Head);
    if (Hips && Hips->configurableJoint) {
        // Kept as the full-strength reference: SetHipsDrive scales these copies, not the joint's
        // current drive, so repeated calls do not compound.
        m_hipsX = Hips->configurableJoint->angularXDrive();
        m_hipsYZ = Hips->configurableJoint->angularYZDrive();
    }
}

float ActiveRagdollView::HipsSpeed() const {
    Rigidbody* rb = Hips ? Hips->rb.get() : nullptr;
    return rb && !rb->isKinematic() ? glm::length(rb->velocity()) : 0.f;
}

void ActiveRagdollView::SetHipsDrive(float strength) {
    ConfigurableJoint* j = Hips ? Hips->configurableJoint.get() : nullptr;
    if (!j) return;
    JointDrive x = m_hipsX, yz = m_hipsYZ;
    x.positionSpring *= strength;
    x.positionDamper *= strength;
    yz.positionSpring *= strength;
    yz.positionDamper *= strength;
    j->SetAngularXDrive(x);
    j->SetAngularYZDrive(yz);
}

void ActiveRagdollView::FollowBody() {
    GameObject* a = animatedRoot.get();
    Rigidbody* hips = Hips ? Hips->rb.get() : nullptr;
    if (!a || !hips) return;
    const Vector3 p = hips->position();
    Transform& t = a->transform();
    // The animated root follows the hips in x and z but keeps its own height, so a sagging body
    // does not drag the animation down.
    t.SetPosition(Vector3(p.x, t.position().y, p.z));
    if (!fall) {
        const Vector3 f = hips->rotation() * Vector3(0.f, 0.f, 1.f);
        // Skipped when the hips face almost straight up or down, where the horizontal part is too
        // short to give a steady heading. The factor turns radians into degrees.
        if (f.x * f.x + f.z * f.z > 1e-4f) t.SetRotation(Quat::Euler(0.f, std::atan2(f.x, f.z) * 57.29578f, 0.f));
    }
}

void ActiveRagdollView::FixedUpdate() {
    // A frozen body thaws as soon as the simulation has woken one of its parts; the step then goes
    // on as usual.
    if (m_frozen) m_frozen = !AnyPartAwake();
    if (m_static || m_frozen) return;
    FollowBody();
    if (m_resting) {
        if (restBlocked || !canRest) WakeUp();
        return;
    }
    const float step = Time::fixedDeltaTime();
    if (isDead) CheckSettle(step);
    const float s = HipsSpeed();
    // Speed alone can start a fall. Once fallen, the body stays in this branch even when slow,
    // until it gets up below.
    if (s > fallThreshold || fall) {
        if (!fall) {
            fall = true;
            getUpDt = 0.f;
        }
        if (autoStand && !isDead) {
            // Counts from 0 to 1 over standDelay whatever the speed: with a delay of 2 s and steps
            // of 0.02 s it grows by 0.01. Once full, it waits for the hips to slow below
            // fallThreshold.
            if (getUpDt < 1.f) getUpDt += step / standDelay;
            if (getUpDt >= 1.f && s < fallThreshold) {
                getUpDt = 0.f;
                fall = false;
                m_rise = 0.f;
                m_hasWantYaw = false;  // up facing the way it lies
                OnGetUp.Raise();
            }
        }
        // Still down: the hips go limp, and the return keeps balance and turning from lifting the
        // body. A body that has just got up goes on to the rising code in the same step.
        if (fall) {
            SetHipsDrive(0.f);
            return;
        }
    }
    if (autoStand && !isDead) {
        // Rising: the hips' strength comes back gradually.
        if (m_rise < 1.f) m_rise = std::min(1.f, m_rise + step / getUpSeconds);
        // The square makes the start of the rise gentle: halfway through, the hips have a quarter
        // of their strength.
        SetHipsDrive(m_rise * m_rise);
        Balance(m_rise * m_rise);
        Turn(m_rise * m_rise);
        CheckRest(step);
    }
}

// --- Level of detail -------------------------------------------------------------

float ActiveRagdollView::Yaw() const {
    const Vector3 f = Hips->rb->transform().rotation() * Vector3(0.f, 0.f, 1.f);
    return std::atan2(f.x, f.z);
}

Quaternion ActiveRagdollView::Upright(float yaw) const {
    // Turns the captured rest rotation about the vertical by the difference in yaw, so at
    // m_restYaw it returns exactly the captured pose.
    return glm::angleAxis(yaw - m_restYaw, Vector3(0.f, 1.f, 0.f)) * m_restRotation;
}

void ActiveRagdollView::SetPartsKinematic(bool on) {
    for (RagdollProperty& p : ragdollProperties)
        if (Rigidbody* rb = p.rb.get()) rb->SetIsKinematic(on);
}

// Steady means upright, not tumbling, and every joint close to its animated
// pose; the last of the gap closes over restBlendTime once at rest.
void ActiveRagdollView::CheckRest(float step) {
    Rigidbody* hips = Hips ? Hips->rb.get() : nullptr;
    // Any of these starts the wait over. m_restYawSet is required because Upright has no pose to
    // compare with before it.
    if (!canRest || restBlocked || !hips || hips->isKinematic() || m_rise < 1.f || !m_restYawSet) {
        m_settle = 0.f;
        return;
    }
    bool steady = glm::angle(glm::inverse(Upright(Yaw())) * hips->rotation()) <= restLean &&
                  std::fabs(hips->velocity().y) <= restSpeedTolerance &&
                  glm::length(hips->angularVelocity()) <= restTurnTolerance;
    for (RagdollProperty& p : ragdollProperties) {
        if (!steady) break;
        ActiveRagdollAnimationTarget* t = p.animationTarget.get();
        GameObject* limb = t ? t->targetLimb.get() : nullptr;
        if (limb && glm::angle(glm::inverse(limb->transform().localRotation()) * t->transform().localRotation()) >
                        restPoseTolerance)
            steady = false;
    }
    // One unsteady step resets the timer, so restDelay has to pass without a break.
    m_settle = steady ? m_settle + step : 0.f;
    if (m_settle >= restDelay) Rest();
}

void ActiveRagdollView::Rest() {
    Rigidbody* hips = Hips->rb.get();
    // Read before the parts become kinematic, since BodyVelocity and WakeUp rely on this copy from
    // then on. The vertical part is dropped because RestWalk handles height from the ground.
    const Vector3 hv = hips->velocity();
    m_restVelocity = Vector3(hv.x, 0.f, hv.z);
    m_yaw = Yaw();
    m_restHeightSet = false;
    m_resting = true;
    m_settle = 0.f;
    // RestWalk blends from this rotation to the upright one, so coming to rest does not snap the
    // hips.
    m_hipsFrom = hips->transform().rotation();
    m_restBlend = 0.f;
    SetPartsKinematic(true);
    for (RagdollProperty& p : ragdollProperties)
        if (ActiveRagdollAnimationTarget* t = p.animationTarget.get()) t->BlendToStatic(restBlendTime);
}

// Dead: once every part has been slower than deadSettleSpeed for
// deadSettleDelay, the body's parts are put to sleep where they lie. The
// simulation wakes them when something moving touches them, with the push
// of that contact.
void ActiveRagdollView::CheckSettle(float step) {
    // Without canRest a dead body stays fully simulated.
    if (!canRest) return;
    bool still = true;
    for (RagdollProperty& p : ragdollProperties)
        if (Rigidbody* rb = p.rb.get(); rb && !rb->isKinematic() && glm::length(rb->velocity()) > deadSettleSpeed) {
            still = false;
            break;
        }
    m_settle = still ? m_settle + step : 0.f;
    if (m_settle < deadSettleDelay) return;
    m_settle = 0.f;
    // From here FixedUpdate skips the body until AnyPartAwake reports a part awake.
    m_frozen = true;
    for (RagdollProperty& p : ragdollProperties)
        if (Rigidbody* rb = p.rb.get()) rb->Sleep();
}

bool ActiveRagdollView::AnyPartAwake() const {
    for (const RagdollProperty& p : ragdollProperties)
        if (const Rigidbody* rb = p.rb.get(); rb && !rb->isKinematic() && !rb->IsSleeping()) return true;
    return false;
}

// Ends either cheap state and does nothing when the body is in neither, so callers need not check
// first.
void ActiveRagdollView::WakeUp() {
    if (m_frozen) {
        m_frozen = false;
        for (RagdollProperty& p : ragdollProperties)
            if (Rigidbody* rb = p.rb.get()) rb->WakeUp();
    }
    if (!m_resting) return;
    m_resting = false;
    m_settle = 0.f;
    for (RagdollProperty& p : ragdollProperties) {
        if (ActiveRagdollAnimationTarget* t = p.animationTarget.get()) t->isStatic = false;
        Rigidbody* rb = p.rb.get();
        if (!rb) continue;
        // The part becomes dynamic before its velocities are set, so that they act on a simulated
        // body.
        rb->SetIsKinematic(false);
        // A walking body walks on.
        rb->SetVelocity(m_restVelocity);
        rb->SetAngularVelocity(Vector3(0.f));
    }
}

void ActiveRagdollView::OnPartContact(float relativeSpeed, bool otherIsMovingBody, bool otherIsRagdoll) {
    // Matters only at rest; ragdolls have a threshold of their own.
    if (m_resting && otherIsMovingBody &&
        relativeSpeed >= (otherIsRagdoll ? wakeSpeedFromRagdolls : wakeSpeed))
        WakeUp();
}

Vector3 ActiveRagdollView::BodyVelocity() const {
    // At rest the hips are kinematic and moved by hand, so the stored velocity is the real one.
    if (m_resting) return m_restVelocity;
    Rigidbody* rb = Hips ? Hips->rb.get() : nullptr;
    return rb && !rb->isKinematic() ? rb->velocity() : Vector3(0.f);
}

void ActiveRagdollView::RestWalk(const Vector3& accel, float groundY, bool hasGround) {
    if (!m_resting) return;
    const float dt = Time::fixedDeltaTime();
    // The velocity is updated first and then used for the move. Vertical acceleration is ignored.
    m_restVelocity += Vector3(accel.x, 0.f, accel.z) * dt;
    Transform& h = Hips->rb->transform();
    Vector3 p = h.position() + m_restVelocity * dt;
    if (hasGround) {
        if (!m_restHeightSet) {
            // Hip height above the ground is measured once per rest, at the first step that has
            // ground, and then held.
            m_restHeight = p.y - groundY;
            m_restHeightSet = true;
        }
        // Closes a share of the height gap each step, a tenth at 0.02 s, so a ledge is climbed
        // smoothly instead of in one jump.
        p.y += (groundY + m_restHeight - p.y) * Mathf::Clamp01(dt / 0.2f);
    }
    const float err = YawGap(m_wantYaw, m_yaw);
    // Speed is proportional to the gap, so the turn slows as it nears the wanted yaw, and
    // kTurnSpeed caps large turns.
    m_yaw += std::clamp(err / turnSeconds, -kTurnSpeed, kTurnSpeed) * dt;
    // A blend time of 0 goes straight to upright and avoids dividing by zero.
    m_restBlend = restBlendTime > 0.f ? std::min(1.f, m_restBlend + dt / restBlendTime) : 1.f;
    h.SetPositionAndRotation(p, glm::slerp(m_hipsFrom, Upright(m_yaw), m_restBlend));
}

// The joints alone cannot hold a standing body up against gravity: the hips
// and the spine are turned back towards upright at a speed that grows with
// their lean (a damped correction, so it neither rings nor pumps energy).
void ActiveRagdollView::Balance(float strength) {
    for (RagdollProperty* p : {Hips, Spine}) {
        Rigidbody* rb = p ? p->rb.get() : nullptr;
        if (!rb || rb->isKinematic()) continue;
        const Vector3 up = rb->rotation() * Vector3(0.f, 1.f, 0.f);
        const Vector3 axis = glm::cross(up, Vector3(0.f, 1.f, 0.f));
        const float s = glm::length(axis);
        // Using both sine and cosine keeps the angle right past 90 degrees: a lean of 120 gives
        // 0.87 and -0.5, so about 2.09 radians, while the sine alone would shrink again.
        const float angle = std::atan2(s, up.y);
        Vector3 w = rb->angularVelocity();
        // Exactly upright or upside down there is no axis to turn about, so the correction is zero
        // and the division is skipped.
        const Vector3 correction = s > 1e-5f ? axis / s * (angle * kBalanceRate) : Vector3(0.f);
        // Spin about the vertical is passed through unchanged, because Turn controls it.
        const Vector3 target(correction.x, w.y, correction.z);
        rb->SetAngularVelocity(w + (target - w) * strength);
    }
}

void ActiveRagdollView::Knock(const Vector3& direction, float force) {
    if (m_static) return;
    // Before the impulses, since at rest the parts are kinematic and a push would not move them.
    WakeUp();
    // A body already down keeps its get-up timer, so further blows do not restart it.
    if (!fall) {
        fall = true;
        getUpDt = 0.f;
        SetHipsDrive(0.f);
    }
    // The blow lands on the upper body; the hips follow through the joints.
    const Vector3 impulse = direction * (force * kForceToImpulse);
    if (Spine && Spine->rb) Spine->rb->AddForce(impulse, ForceMode::Impulse);
    if (Hips && Hips->rb) Hips->rb->AddForce(impulse * 0.5f, ForceMode::Impulse);
}

void ActiveRagdollView::UpdateRotation(const Vector3& dir, float) {
    // A direction with almost no horizontal length has no heading; the last wanted yaw stays in
    // force.
    if (dir.x * dir.x + dir.z * dir.z < 1e-8f) return;
    m_wantYaw = std::atan2(dir.x, dir.z);
    m_hasWantYaw = true;
}

// The hips' spring is tuned to hold the body up, not to turn it (it rings and
// the feet's friction holds it back): the whole body turns about the hips as
// one piece, at a yaw speed that closes the gap in about turnSeconds, and the
// joint's target follows the body's own yaw so the spring does not fight it.
void ActiveRagdollView::Turn(float strength) {
    ConfigurableJoint* j = Hips ? Hips->configurableJoint.get() : nullptr;
    Rigidbody* hips = Hips ? Hips->rb.get() : nullptr;
    if (!j || !hips || hips->isKinematic()) return;
    const Vector3 f = hips->rotation() * Vector3(0.f, 0.f, 1.f);
    const float yaw = std::atan2(f.x, f.z);
    // With no wanted yaw, as after getting up, the current one is adopted, so the body does not
    // swing round to an old heading.
    if (!m_hasWantYaw) {
        m_wantYaw = yaw;
        m_hasWantYaw = true;
    }
    const float err = YawGap(m_wantYaw, yaw);
    const float rate = std::clamp(err / turnSeconds, -kTurnSpeed, kTurnSpeed) * strength;
    const Vector3 centre = hips->position();
    for (RagdollProperty& p : ragdollProperties) {
        Rigidbody* rb = p.rb.get();
        if (!rb || rb->isKinematic()) continue;
        Vector3 w = rb->angularVelocity();
        const float dw = (rate - w.y) * strength;
        w.y += dw;
        rb->SetAngularVelocity(w);
        // Adds the sideways speed that goes with the change in spin, so the parts circle the hips
        // together. A part 1 unit ahead in z with a change of 2 gains 2 along x.
        rb->SetVelocity(rb->velocity() + glm::cross(Vector3(0.f, dw, 0.f), rb->position() - centre));
    }
    // Aims at the yaw the hips will have after this step, measured from m_restYaw.
    j->SetTargetRotation(glm::angleAxis(-(yaw + rate * Time::fixedDeltaTime() - m_restYaw), Vector3(1.f, 0.f, 0.f)));
}

void ActiveRagdollView::Dead() {
    // Leaves rest first, so a walking body falls with the speed it had and its joints act on
    // simulated parts.
    WakeUp();
    isDead = true;
    JointDrive low;
    low.positionSpring = deadJointStrength;
    for (RagdollProperty& p : ragdollProperties) {
        if (ConfigurableJoint* j = p.configurableJoint.get()) {
            j->SetAngularXDrive(low);
            j->SetAngularYZDrive(low);
        }
        // The animation stops driving the joints, so the limbs no longer reach for a pose.
        if (ActiveRagdollAnimationTarget* t = p.animationTarget.get()) t->SetEnabled(false);
    }
    // Has to follow the loop, which also gave the hips the weak drive; here they end up with none.
    SetHipsDrive(0.f);
}

void ActiveRagdollView::SetStatic(bool toTrue) {
    // Captured just once, on the first release with hips present, while the body still stands in
    // its spawn pose. Later releases keep that reference whatever pose the body is in.
    if (!toTrue && !m_restYawSet && Hips && Hips->rb) {
        const Vector3 f = Hips->rb->transform().rotation() * Vector3(0.f, 0.f, 1.f);
        m_restYaw = std::atan2(f.x, f.z);
        m_restRotation = Hips->rb->transform().rotation();
        m_restYawSet = true;
    }
    m_static = toTrue;
    // The cheap states are cleared directly rather than through WakeUp, so no stored walking
    // velocity is put back on the parts.
    m_resting = m_frozen = false;
    m_settle = 0.f;
    for (RagdollProperty& p : ragdollProperties) {
        if (Rigidbody* rb = p.rb.get()) rb->SetIsKinematic(toTrue);
        if (ActiveRagdollAnimationTarget* t = p.animationTarget.get()) t->isStatic = toTrue;
    }
}

}  // namespace Brenmoor

/*
 * Turns a joint component into a Bullet six-axis spring constraint between its own body and a
 * connected body or the fixed world. Setters store a value and call Changed, which marks the
 * record for a rebuild or for new parameters. BuildJoint makes the constraint and has
 * ApplyJointParams set limits and springs, which in turn has ApplyJointTarget set stiffness and
 * targets. SetTargetRotation goes straight to those last stages when the constraint stands, and
 * UpdateLimitedDrives recomputes stiffness for drives of finite force. The rest frame in the
 * record outlives rebuilds until hasRest is cleared or the connected body changes.
 */
#include "platform/physics/ConfigurableJoint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

using namespace physics_detail;

namespace {

// Radians per degree: limits are given in degrees, Bullet takes radians.
constexpr float kDeg = 0.0174532925f;

// Joint basis in the object's frame: X = axis, Y = secondary axis made orthogonal.
Quaternion JointBasis(const Vector3& axis, const Vector3& secondary) {
    Vector3 x = Vec3::Normalized(axis);
    // A normalised axis has length 1, so a length under 0.5 means there was no usable direction,
    // and X stands in.
    if (glm::length(x) < 0.5f) x = {1, 0, 0};
    Vector3 y = secondary - x * glm::dot(x, secondary);
    // A secondary axis parallel to the first leaves nothing after the projection, so Y takes its
    // place, or X when the axis itself is close to Y. Axis (0,1,0) with secondary (0,2,0) gives y
    // = (1,0,0) and z = (0,0,-1).
    if (glm::length(y) < 1e-4f) y = std::fabs(x.y) < 0.9f ? Vector3(0, 1, 0) - x * x.y : Vector3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    const Vector3 z = glm::cross(x, y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Bullet's rotate order XYZ: rel = Rx * Ry * Rz.
btVector3 EulerXYZ(const Quaternion& q) {
    btVector3 xyz;
    // The middle angle comes from an arcsine and stays within 90 degrees either way, which is why
    // the Y axis gets tighter bounds than X and Z further down.
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(glm::normalize(q))), xyz);
    return xyz;
}

}  // namespace

// ---------------------------------------------------------------------------
// Building the constraint (part of the world)

void PhysicsWorld::Impl::UnbuildJoint(int slot) {
    JointRec& jr = joints[slot];
    if (jr.c) {
        // Bullet keeps a plain pointer to the constraint, so it has to leave the world before it
        // is freed.
        world.removeConstraint(jr.c.get());
        jr.c.reset();
    }
    for (int b : {jr.bodyA, jr.bodyB})
        if (b >= 0 && bodies[b].serial) EraseValue(bodies[b].joints, slot);
    // With both indices at -1 a second call finds nothing to undo.
    jr.bodyA = jr.bodyB = -1;
}

void PhysicsWorld::Impl::BuildJoint(int slot) {
    JointRec& jr = joints[slot];
    // The flags drop before the early returns below, so a joint left waiting for a body has no
    // constraint and is no longer marked.
    jr.dirty = false;
    jr.paramsDirty = false;
    UnbuildJoint(slot);
    ConfigurableJoint& j = *jr.j;
    Rigidbody* rbA = j.GetComponent<Rigidbody>();
    if (!rbA || rbA->m_world != &owner || rbA->m_slot < 0) return;  // waits for its body
    BodyRec& A = bodies[rbA->m_slot];
    if (!A.inWorld) return;
    Rigidbody* rbB = j.connectedBody();
    BodyRec* B = nullptr;
    // A joint connected to its own body is treated as one to the fixed world. A different body
    // that is set but not simulated holds the joint back instead of pinning it to the world.
    if (rbB == rbA) rbB = nullptr;
    if (rbB && rbB->m_world == &owner && rbB->m_slot >= 0 && bodies[rbB->m_slot].inWorld) B = &bodies[rbB->m_slot];
    if (rbB && !B) return;  // the connected body is not simulated yet

    const Transform& ta = rbA->transform();
    const Quaternion basis = JointBasis(j.m_axis, j.m_secondaryAxis);
    const Vector3 scaleA = ta.lossyScale();
    // The joint frame in A's object frame (unscaled pose, scaled anchor).
    const btTransform frameObjA = ToBt(j.m_anchor * scaleA, basis);
    const btTransform objA = ToBt(ta.position(), ta.rotation());
    const btTransform jointWorld = objA * frameObjA;

    // Rest is taken once and not at each rebuild: a rebuild in mid-motion, as after
    // SetEnableCollision, must not turn the current pose into the new zero angle.
    if (!jr.hasRest || jr.restConnected != rbB) {
        // The pose now is the rest pose.
        if (B) {
            const Transform& tb = rbB->transform();
            const btTransform objB = ToBt(tb.position(), tb.rotation());
            // The same joint frame seen from B, so both sides coincide at this moment and the
            // joint angles start at zero.
            jr.restB = objB.inverse() * jointWorld;
            if (!j.m_autoConnectedAnchor) {
                const Vector3 sb = tb.lossyScale();
                // A given anchor replaces the position only; the rotation still comes from the
                // current pose.
                jr.restB.setOrigin(ToBt(j.m_connectedAnchor * sb));
            } else {
                const Vector3 sb = tb.lossyScale();
                const Vector3 o = FromBt(jr.restB.getOrigin());
                // Stored in B's local units, the inverse of the scaling in the other branch: an
                // offset of 3 under scale 2 is kept as 1.5, and a scale of 0 gives 0.
                j.m_connectedAnchor = {sb.x != 0 ? o.x / sb.x : 0.f, sb.y != 0 ? o.y / sb.y : 0.f,
                                       sb.z != 0 ? o.z / sb.z : 0.f};
            }
        } else {
            // With no connected body the frame is in world space, and so is the connected anchor.
            jr.restB = jointWorld;
            if (!j.m_autoConnectedAnchor)
                jr.restB.setOrigin(ToBt(j.m_connectedAnchor));
            else
                j.m_connectedAnchor = FromBt(jointWorld.getOrigin());
        }
        jr.hasRest = true;
        jr.restConnected = rbB;
    }
    // Frames in the bodies' centre-of-mass frames.
    const btTransform frameA = btTransform(btQuaternion::getIdentity(), ToBt(-A.com)) * frameObjA;
    btTransform frameB = jr.restB;
    // Bullet places a body at its centre of mass, while these frames are measured from the
    // object's origin. An unrotated anchor at y = 1 with the centre of mass at y = 0.25 ends up at
    // 0.75.
    if (B) frameB = btTransform(btQuaternion::getIdentity(), ToBt(-B->com)) * jr.restB;
    btRigidBody& fixed = btTypedConstraint::getFixedBody();
    jr.c = std::make_unique<btGeneric6DofSpring2Constraint>(*A.body, B ? *B->body : fixed, frameA, frameB, RO_XYZ);
    jr.bodyA = rbA->m_slot;
    jr.bodyB = B ? rbB->m_slot : -1;
    A.joints.push_back(slot);
    if (B) B->joints.push_back(slot);
    // The frames contain the centres of mass as they are now; the versions note which state of the
    // bodies they were made from.
    jr.frameVersionA = A.frameVersion;
    jr.frameVersionB = B ? B->frameVersion : 0;
    ApplyJointParams(jr);
    // Bullet's second argument turns collisions between the linked bodies off, hence the negation.
    world.addConstraint(jr.c.get(), !j.m_enableCollision);
    // A sleeping body would not react to the new constraint.
    A.body->activate(true);
    if (B) B->body->activate(true);
}

namespace {
// The moment the spring sees around one joint axis (ax, world), as Bullet computes it.
float EffectiveMass(btGeneric6DofSpring2Constraint& c, const btVector3& ax) {
    const btRigidBody& a = c.getRigidBodyA();
    const btRigidBody& b = c.getRigidBodyB();
    auto moment = [&](const btRigidBody& body, const btTransform& frame) -> float {
        // Bullet gives static bodies an inverse mass of 0; the moment 0 marks them for the tests
        // below.
        if (body.getInvMass() == 0) return 0.f;
        const float inv = (body.getInvInertiaTensorWorld() * ax).length();
        // Mass times the squared distance from the centre of mass to the joint, plus the body's
        // own inertia about the axis.
        return (1.f / body.getInvMass()) * frame.getOrigin().length2() + (inv > 0 ? 1.f / inv : 0.f);
    };
    const float ma = moment(a, c.getFrameOffsetA());
    const float mb = moment(b, c.getFrameOffsetB());
    if (ma == 0.f) return mb;
    if (mb == 0.f) return ma;
    // Two movable bodies combine to less than either: moments 3 and 6 give 2. A static partner
    // leaves the other's moment unchanged, and two static ones give 0, which callers read as no
    // cap.
    return ma * mb / (ma + mb);
}

// Joint axes in world space (columns), from body A's frame.
btMatrix3x3 JointAxes(btGeneric6DofSpring2Constraint& c) {
    return c.getRigidBodyA().getWorldTransform().getBasis() * c.getFrameOffsetA().getBasis();
}
}  // namespace

void PhysicsWorld::Impl::ApplyJointParams(JointRec& jr) {
    ConfigurableJoint& j = *jr.j;
    btGeneric6DofSpring2Constraint& c = *jr.c;
    using M = ConfigurableJointMotion;
    for (int i = 0; i < 3; ++i) {
        // A negative limit counts as 0, which holds the axis like Locked.
        const float l = std::max(0.f, j.m_linearLimit.limit);
        switch (j.m_motion[i]) {
            // Bullet reads equal bounds as locked, low below high as a range, and low above high
            // as free, hence 1 and -1 for Free.
            case M::Locked: c.setLimit(i, 0, 0); break;
            case M::Limited: c.setLimit(i, -l, l); break;
            case M::Free: c.setLimit(i, 1, -1); break;
        }
    }
    float lo[3], hi[3];
    // Sorted, because a low above the high would free the axis in Bullet: low 20 and high -40
    // become -40 to 20 degrees.
    lo[0] = std::min(j.m_lowX.limit, j.m_highX.limit) * kDeg;
    hi[0] = std::max(j.m_lowX.limit, j.m_highX.limit) * kDeg;
    // The sign of the Y and Z limits is ignored. Y stops at 89 degrees because the XYZ angles are
    // no longer unique at 90.
    const float y = std::min(std::fabs(j.m_limitY.limit), 89.f) * kDeg;
    const float z = std::min(std::fabs(j.m_limitZ.limit), 180.f) * kDeg;
    lo[1] = -y;
    hi[1] = y;
    lo[2] = -z;
    hi[2] = z;
    // X is held to about half a turn each way, the range in which Bullet reports this angle.
    lo[0] = std::max(lo[0], -3.14159f);
    hi[0] = std::min(hi[0], 3.14159f);
    for (int i = 0; i < 3; ++i) {
        switch (j.m_motion[3 + i]) {
            case M::Locked: c.setLimit(3 + i, 0, 0); break;
            case M::Limited: c.setLimit(3 + i, lo[i], hi[i]); break;
            case M::Free: c.setLimit(3 + i, 1, -1); break;
        }
    }
    // Drives: springs toward the target's Euler angles, kept inside the limits
    // (a target on a limit fights it).
    jr.limitedForce = false;
    for (int i = 0; i < 3; ++i) {
        const JointDrive& d = j.m_driveMode == RotationDriveMode::Slerp ? j.m_driveSlerp
                              : i == 0                                  ? j.m_driveX
                                                                        : j.m_driveYZ;
        const int axis = 3 + i;
        // A damper alone is enough to switch the drive on: its stiffness is then 0 and it just
        // slows the rotation. A locked axis gets no spring.
        const bool on = j.m_motion[axis] != M::Locked && (d.positionSpring > 0.f || d.positionDamper > 0.f);
        c.enableSpring(axis, on);
        jr.springOn[i] = on;
        if (!on) continue;
        c.setDamping(axis, std::max(0.f, d.positionDamper));
        if (j.m_motion[axis] == M::Limited) {
            // Two degrees, or a quarter of a narrow range, so that low cannot pass high: limits of
            // -45 and 45 keep the target within 43 degrees, limits of -2 and 2 within 1.
            const float margin = std::min(2.f * kDeg, (hi[i] - lo[i]) * 0.25f);
            jr.targetLow[i] = lo[i] + margin;
            jr.targetHigh[i] = hi[i] - margin;
        } else if (i == 1) {
            // A free Y axis still keeps its target 2 degrees short of the 90 where the angles stop
            // being unique.
            jr.targetLow[i] = -88.f * kDeg;
            jr.targetHigh[i] = 88.f * kDeg;
        } else {
            jr.targetLow[i] = -1e30f;
            jr.targetHigh[i] = 1e30f;
        }
        if (d.maximumForce < 1e30f) jr.limitedForce = true;
    }
    // Has to come last, as it reads springOn and the target ranges set above.
    ApplyJointTarget(jr);
    if (jr.limitedForce) anyLimitedJoint = true;
}

// What changes every step for an animated ragdoll: the springs' targets, and
// their stiffness caps, which follow the bodies' inertia about the joint axes.
void PhysicsWorld::Impl::ApplyJointTarget(JointRec& jr) {
    ConfigurableJoint& j = *jr.j;
    btGeneric6DofSpring2Constraint& c = *jr.c;
    if (!jr.springOn[0] && !jr.springOn[1] && !jr.springOn[2]) return;
    const btVector3 target = EulerXYZ(j.m_targetRotation);
    const btMatrix3x3 axes = JointAxes(c);
    // Before a step has set lastDt, 0.02 s stands in, so the division below has a usable value.
    const float dt = lastDt > 0.f ? lastDt : 0.02f;
    for (int i = 0; i < 3; ++i) {
        if (!jr.springOn[i]) continue;
        const JointDrive& d = j.m_driveMode == RotationDriveMode::Slerp ? j.m_driveSlerp
                              : i == 0                                  ? j.m_driveX
                                                                        : j.m_driveYZ;
        const int axis = 3 + i;
        // Bullet's own limit (a quarter of the sampling rate) leaves limbs sagging
        // under gravity; allow twice that frequency, which still keeps the spring stable.
        float k = std::max(0.f, d.positionSpring);
        const float m = EffectiveMass(c, axes.getColumn(i));
        // This keeps the spring's angular frequency times dt at 0.5 or less. A moment of 0.5 with
        // dt = 0.02 allows 0.5 / 0.0016 = 312.5.
        if (m > 0.f) k = std::min(k, m / (4.f * dt * dt));
        // The false turns off Bullet's own limiting, which would lower the stiffness again.
        c.setStiffness(axis, k, false);
        c.setEquilibriumPoint(axis, std::clamp(target[i], jr.targetLow[i], jr.targetHigh[i]));
    }
}

// A finite maximum force caps the spring: it pushes no harder than that,
// whatever the error.
void PhysicsWorld::Impl::UpdateLimitedDrives(JointRec& jr) {
    ConfigurableJoint& j = *jr.j;
    btGeneric6DofSpring2Constraint& c = *jr.c;
    // getAngle returns what the last calculation left, so the angles are refreshed from the
    // current poses first.
    c.calculateTransforms();
    for (int i = 0; i < 3; ++i) {
        const int axis = 3 + i;
        const JointDrive& d = j.m_driveMode == RotationDriveMode::Slerp ? j.m_driveSlerp
                              : i == 0                                  ? j.m_driveX
                                                                        : j.m_driveYZ;
        if (!(d.maximumForce < 1e30f) || d.positionSpring <= 0.f) continue;
        const float err = std::fabs(c.getAngle(i) - c.getRotationalLimitMotor(i)->m_equilibriumPoint);
        // Starts from the drive's full spring on each call, so the stiffness comes back as the
        // error shrinks.
        float k = d.positionSpring;
        // The spring's torque is k times the error. With spring 1000, error 0.5 and maximum 100 it
        // would be 500, so k drops to 200. Tiny errors are left out, which also keeps the division
        // away from zero.
        if (err > 1e-4f && k * err > d.maximumForce) k = std::max(0.f, d.maximumForce) / err;
        const float m = EffectiveMass(c, JointAxes(c).getColumn(i));
        const float dt = lastDt > 0.f ? lastDt : 0.02f;
        // The same cap as in ApplyJointTarget, needed here too because this call overwrites the
        // stiffness set there.
        if (m > 0.f) k = std::min(k, m / (4.f * dt * dt));
        c.setStiffness(axis, k, false);
    }
}

// ---------------------------------------------------------------------------
// The component

ConfigurableJoint::~ConfigurableJoint() {
    if (m_world && m_slot >= 0) m_world->impl().RemoveJoint(*this);
}

void ConfigurableJoint::OnEnable() {
    Engine* e = scene().engine();
    PhysicsWorld* w = e ? e->GetSystem<PhysicsWorld>() : nullptr;
    if (!w) return;
    // The joint is added all the same; BuildJoint returns early as long as it finds no body.
    if (!GetComponent<Rigidbody>())
        Log::Warn("physics: ConfigurableJoint on '{}' has no Rigidbody on its object; it does nothing",
                  gameObject().name);
    w->impl().AddJoint(*this);
}

void ConfigurableJoint::OnDisable() {
    if (m_world && m_slot >= 0) m_world->impl().RemoveJoint(*this);
}

// Pass true for what goes into the constraint's frames or into adding it to the world, false for
// limits and drives, which can be set on a standing constraint. Without a slot there is no record
// to mark; the fields keep the values for BuildJoint to read.
void ConfigurableJoint::Changed(bool rebuild) {
    if (m_world && m_slot >= 0) m_world->impl().MarkJointDirty(m_slot, rebuild);
}

Rigidbody* ConfigurableJoint::connectedBody() const { return m_connected.get(); }

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
    if (body == m_connected.get()) return;
    m_connected = body;
    Changed(true);
}

void ConfigurableJoint::SetAnchor(const Vector3& a) {
    m_anchor = a;
    Changed(true);
}
void ConfigurableJoint::SetConnectedAnchor(const Vector3& a) {
    m_connectedAnchor = a;
    m_autoConnectedAnchor = false;
    // The rest frame holds the connected anchor, so it is taken anew, with the pose at the next
    // build as the rest pose.
    if (m_world && m_slot >= 0) m_world->impl().joints[m_slot].hasRest = false;
    Changed(true);
}
void ConfigurableJoint::SetAutoConfigureConnectedAnchor(bool on) {
    m_autoConnectedAnchor = on;
    if (m_world && m_slot >= 0) m_world->impl().joints[m_slot].hasRest = false;
    Changed(true);
}
void ConfigurableJoint::SetAxis(const Vector3& a) {
    m_axis = a;
    // The rest frame was built with the old axes; kept, it would show the change of axis as a
    // rotation of the joint.
    if (m_world && m_slot >= 0) m_world->impl().joints[m_slot].hasRest = false;
    Changed(true);
}
void ConfigurableJoint::SetSecondaryAxis(const Vector3& a) {
    m_secondaryAxis = a;
    if (m_world && m_slot >= 0) m_world->impl().joints[m_slot].hasRest = false;
    Changed(true);
}
void ConfigurableJoint::SetConfiguredInWorldSpace(bool on) { m_worldSpace = on; }

// Axes 0 to 2 are linear and 3 to 5 angular, the order ApplyJointParams reads; other values lie
// outside the array.
void ConfigurableJoint::SetMotion(int axis, ConfigurableJointMotion m) {
    m_motion[axis] = m;
    Changed(false);
}
void ConfigurableJoint::SetLinearLimit(SoftJointLimit l) {
    m_linearLimit = l;
    Changed(false);
}
void ConfigurableJoint::SetLowAngularXLimit(SoftJointLimit l) {
    m_lowX = l;
    Changed(false);
}
void ConfigurableJoint::SetHighAngularXLimit(SoftJointLimit l) {
    m_highX = l;
    Changed(false);
}
void ConfigurableJoint::SetAngularYLimit(SoftJointLimit l) {
    m_limitY = l;
    Changed(false);
}
void ConfigurableJoint::SetAngularZLimit(SoftJointLimit l) {
    m_limitZ = l;
    Changed(false);
}
void ConfigurableJoint::SetAngularXDrive(const JointDrive& d) {
    m_driveX = d;
    Changed(false);
}
void ConfigurableJoint::SetAngularYZDrive(const JointDrive& d) {
    m_driveYZ = d;
    Changed(false);
}
void ConfigurableJoint::SetSlerpDrive(const JointDrive& d) {
    m_driveSlerp = d;
    Changed(false);
}
void ConfigurableJoint::SetRotationDriveMode(RotationDriveMode m) {
    m_driveMode = m;
    Changed(false);
}
void ConfigurableJoint::SetEnableCollision(bool on) {
    if (on == m_enableCollision) return;
    m_enableCollision = on;
    // Bullet takes this flag when the constraint is added, so the constraint has to be added
    // again.
    Changed(true);
}

void ConfigurableJoint::SetTargetRotation(const Quaternion& q) {
    m_targetRotation = glm::normalize(q);
    // Called every step by animated ragdolls: update the springs in place.
    if (m_world && m_slot >= 0) {
        auto& jr = m_world->impl().joints[m_slot];
        // A joint that has no constraint or awaits a rebuild falls through to Changed, and the
        // stored target is read when the parameters are next applied.
        if (jr.c && !jr.dirty) {
            // Pending parameters go first, since the target step depends on the springs and ranges
            // they set.
            if (jr.paramsDirty)
                m_world->impl().ApplyJointParams(jr);
            else
                m_world->impl().ApplyJointTarget(jr);
            return;
        }
    }
    Changed(false);
}

Quaternion ConfigurableJoint::currentRotation() const {
    if (!m_world || m_slot < 0) return Quat::identity;
    auto& im = m_world->impl();
    if (im.anyDirty) im.Flush();
    // The flush may have changed the slot, so it is tested again before use.
    if (m_slot < 0) return Quat::identity;
    auto& jr = im.joints[m_slot];
    if (!jr.c) return Quat::identity;
    jr.c->calculateTransforms();
    // B's joint frame relative to A's, the transpose being the inverse of a rotation. It is the
    // identity in the rest pose and is measured the same way as the angles the springs drive.
    const btMatrix3x3 rel =
        jr.c->getCalculatedTransformA().getBasis().transpose() * jr.c->getCalculatedTransformB().getBasis();
    btQuaternion q;
    rel.getRotation(q);
    return glm::normalize(FromBt(q));
}

/*
 * Turns an animated local rotation into the target a ConfigurableJoint expects, by building a
 * basis from the joint's axes and converting the rotation into it, and switches a rig's bodies
 * between kinematic and dynamic.
 */
#include "platform/ragdoll/JointSpace.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"

Quaternion JointSpace::Frame(const Vector3& axis, const Vector3& secondaryAxis) {
    const Vector3 f = Vec3::Normalized(glm::cross(axis, secondaryAxis));
    const Vector3 u = Vec3::Normalized(glm::cross(f, axis));
    // Unit vectors have squared length 1, so less than 0.5 means a cross product had no direction,
    // as with axes (1,0,0) and (2,0,0).
    if (Vec3::SqrMagnitude(f) < 0.5f || Vec3::SqrMagnitude(u) < 0.5f) return Quat::identity;  // parallel axes
    return Quat::LookRotation(f, u);
}

Quaternion JointSpace::LocalTarget(const Quaternion& frame, const Quaternion& local, const Quaternion& start) {
    // With local equal to start the middle term cancels and the target is identity, whatever the
    // frame.
    return glm::inverse(frame) * (glm::inverse(local) * start) * frame;
}

void JointSpace::SetTargetRotationLocal(ConfigurableJoint& joint, const Quaternion& local, const Quaternion& start) {
    if (joint.configuredInWorldSpace())
        Log::Error("SetTargetRotationLocal should not be used with joints that are configured in world space. "
                   "For world space joints, use SetTargetRotation.");
    joint.SetTargetRotation(LocalTarget(Frame(joint.axis(), joint.secondaryAxis()), local, start));
}

int JointSpace::SetKinematic(Transform& root, bool kinematic) {
    int n = 0;
    for (Rigidbody* rb : root.gameObject().GetComponentsInChildren<Rigidbody>(true))
        if (rb->isKinematic() != kinematic) {
            rb->SetIsKinematic(kinematic);
            ++n;
        }
    return n;
}

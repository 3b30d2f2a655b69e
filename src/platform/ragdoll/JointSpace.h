#pragma once
#include "platform/core/Math.h"

class ConfigurableJoint;
class Transform;

// Joint-rig helpers: driving a ConfigurableJoint toward a local rotation and
// switching every body of a rig between kinematic and dynamic.
class JointSpace {
public:
    // The rotation R of the joint frame: forward = axis x secondaryAxis, up =
    // forward x axis (normalised), looking along forward with that up.
    static Quaternion Frame(const Vector3& axis, const Vector3& secondaryAxis);
    // Joint-space target that turns a body from its start local rotation to
    // `local`: inverse(R) * (inverse(local) * start) * R.
    static Quaternion LocalTarget(const Quaternion& frame, const Quaternion& local, const Quaternion& start);
    // Sets the joint's targetRotation that way. Joints configured in world
    // space log an error and get the same conversion.
    static void SetTargetRotationLocal(ConfigurableJoint& joint, const Quaternion& local, const Quaternion& start);
    // Every Rigidbody on root and below becomes kinematic (true) or dynamic.
    // Returns how many bodies it switched.
    static int SetKinematic(Transform& root, bool kinematic);
};

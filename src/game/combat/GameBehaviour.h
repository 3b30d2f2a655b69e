#pragma once
#include "platform/core/Math.h"

// Rotation helpers shared by unit code.
class GameBehaviour {
public:
    // Yaw by atan2(-dir.x, dir.z): the x enters with its sign flipped, since the
    // result is a joint target rotation (the joint turns by its inverse).
    static Quaternion LookAt(const Vector3& dir);
    // Yaw that faces from current towards target (world up axis).
    static Quaternion LookAt(const Vector3& current, const Vector3& target);
};

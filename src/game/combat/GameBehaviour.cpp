/*
 * Both overloads ignore height: +x gives a yaw of -90 degrees from a direction, +90 from two
 * points.
 */
#include "game/combat/GameBehaviour.h"

#include <cmath>

namespace {
constexpr float kRad2Deg = 57.29578f;
}

Quaternion GameBehaviour::LookAt(const Vector3& dir) {
    return Quat::Euler(0.f, std::atan2(-dir.x, dir.z) * kRad2Deg, 0.f);
}

Quaternion GameBehaviour::LookAt(const Vector3& current, const Vector3& target) {
    return Quat::Euler(0.f, std::atan2(target.x - current.x, target.z - current.z) * kRad2Deg, 0.f);
}

#include "platform/core/Math.h"

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    if (r >= 360.f - 1e-4f) r = 0.f;
    return r;
}
}  // namespace

Vector3 Quat::ToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Matrix of qY*qX*qZ; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];  // row 1, col 2
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold Z into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion Quat::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec3::Normalized(forward);
    if (Vec3::SqrMagnitude(f) < 1e-12f) return identity;
    Vector3 r = glm::cross(up, f);
    if (Vec3::SqrMagnitude(r) < 1e-12f) {
        // Forward parallel to up: pick any right axis.
        r = glm::cross(Vector3(0, 0, 1), f);
        if (Vec3::SqrMagnitude(r) < 1e-12f) r = glm::cross(Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local X, Y, Z in world
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Quat::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

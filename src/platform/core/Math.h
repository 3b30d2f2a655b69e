#pragma once
// Vector and rotation types for the whole game. World axes: +X right, +Y up,
// +Z forward; rotations compose like the engine's: Euler angles in degrees,
// applied Z, then X, then Y.
#define GLM_FORCE_XYZW_ONLY
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    static Color Lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    bool operator==(const Color&) const = default;
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Epsilon = 1e-6f;

inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b) { return std::fabs(a - b) < 1e-5f * std::max({1.f, std::fabs(a), std::fabs(b)}); }
// Angle difference in degrees in [-180, 180].
inline float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
}  // namespace Mathf

namespace Vec3 {
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
inline float Magnitude(const Vector3& v) { return glm::length(v); }
inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline Vector3 Normalized(const Vector3& v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vector3(0.f);
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
inline Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDelta) {
    Vector3 d = target - cur;
    float m = glm::length(d);
    if (m <= maxDelta || m < 1e-6f) return target;
    return cur + d / m * maxDelta;
}
// Unsigned angle in degrees between two directions.
inline float Angle(const Vector3& a, const Vector3& b) {
    float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denom < 1e-15f) return 0.f;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.f, 1.f)) * Mathf::Rad2Deg;
}
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float s = SqrMagnitude(n);
    return s < 1e-12f ? v : v - n * (glm::dot(v, n) / s);
}
}  // namespace Vec3

namespace Quat {
inline const Quaternion identity{1.f, 0.f, 0.f, 0.f};
inline Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Vec3::Normalized(axis));
}
// Euler angles in degrees, applied Z, then X, then Y (so q = qY * qX * qZ).
inline Quaternion Euler(const Vector3& deg) {
    return AngleAxis(deg.y, {0, 1, 0}) * AngleAxis(deg.x, {1, 0, 0}) * AngleAxis(deg.z, {0, 0, 1});
}
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
// Inverse of Euler(); angles in [0, 360).
Vector3 ToEuler(const Quaternion& q);
// Rotation whose +Z looks along forward with +Y as close to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
inline Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    return glm::rotation(Vec3::Normalized(from), Vec3::Normalized(to));
}
inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }
// Angle in degrees between two rotations.
inline float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.f);
    return 2.f * std::acos(d) * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
}  // namespace Quat

#pragma once
#include "platform/core/Math.h"

// A half-line: cameras make them from screen points, physics casts them.
struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};  // unit length
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Vec3::Normalized(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

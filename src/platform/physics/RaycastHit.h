#pragma once
#include "platform/core/Math.h"

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or none when static
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;

    Transform* transform() const;
};

// Whether queries report trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

namespace LayerMask {
inline constexpr unsigned kEverything = 0xFFFFFFFFu;
inline constexpr unsigned Of(int layer) { return 1u << layer; }
}  // namespace LayerMask

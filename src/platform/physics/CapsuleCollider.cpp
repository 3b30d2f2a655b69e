/*
 * Describes the capsule by its radius, height and direction axis.
 */
#include "platform/physics/CapsuleCollider.h"

Collider::Shape CapsuleCollider::shape() const {
    Shape s;
    s.kind = Shape::Capsule;
    s.radius = m_radius;
    s.height = m_height;
    s.direction = m_direction;
    return s;
}

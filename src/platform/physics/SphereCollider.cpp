/*
 * Describes the collider as a sphere of the currently stored radius.
 */
#include "platform/physics/SphereCollider.h"

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Sphere;
    s.radius = m_radius;
    return s;
}

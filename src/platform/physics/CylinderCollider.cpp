/*
 * Describes the cylinder by value, unscaled; the world applies the scale later.
 */
#include "platform/physics/CylinderCollider.h"

Collider::Shape CylinderCollider::shape() const {
    Shape s;
    s.kind = Shape::Cylinder;
    s.radius = m_radius;
    s.height = m_height;
    s.direction = m_direction;
    return s;
}

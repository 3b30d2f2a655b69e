/*
 * Describes the box to the physics world by kind and size.
 */
#include "platform/physics/BoxCollider.h"

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Box;
    s.size = m_size;
    return s;
}

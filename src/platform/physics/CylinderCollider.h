/*
 * Holds a cylinder's unscaled sizes and axis, and marks the shape dirty on a change; an axis
 * outside 0 to 2 becomes 1, so SetDirection(5) gives Y.
 */
#pragma once
#include "platform/physics/Collider.h"

class CylinderCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float r) { m_radius = r; MarkShapeDirty(); }
    float height() const { return m_height; }
    void SetHeight(float h) { m_height = h; MarkShapeDirty(); }
    int direction() const { return m_direction; }
    void SetDirection(int axis) { m_direction = axis < 0 || axis > 2 ? 1 : axis; MarkShapeDirty(); }
    Shape shape() const override;

private:
    float m_radius = 0.5f;
    float m_height = 2.f;
    int m_direction = 1;
};

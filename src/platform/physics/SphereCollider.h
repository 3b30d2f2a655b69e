/*
 * Stores a sphere's radius; SetRadius marks the shape dirty even when the value is unchanged.
 */
#pragma once
#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float r) { m_radius = r; MarkShapeDirty(); }
    Shape shape() const override;

private:
    float m_radius = 0.5f;
};

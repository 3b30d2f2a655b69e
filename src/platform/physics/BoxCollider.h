/*
 * A box collider whose size setter marks the shape dirty so the world rebuilds it.
 */
#pragma once
#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
public:
    const Vector3& size() const { return m_size; }
    void SetSize(const Vector3& s) { m_size = s; MarkShapeDirty(); }
    Shape shape() const override;

private:
    Vector3 m_size{1.f};
};

#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PhysicsWorld;
class Rigidbody;

// Base of every collider. A collider belongs to the nearest Rigidbody on its
// object or above it; without one it is static. Its layer and tag are those
// of its GameObject. Triggers report overlaps and never push.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);

    // Offset of the shape in the object's local space.
    const Vector3& center() const { return m_center; }
    void SetCenter(const Vector3& c);

    float friction() const { return m_friction; }
    void SetFriction(float f);
    float bounciness() const { return m_bounciness; }
    void SetBounciness(float b);

    // The body this collider moves with, or none when static.
    Rigidbody* attachedRigidbody() const;

    // World-space bounds of the shape as the physics world sees it.
    bool GetWorldBounds(Vector3& min, Vector3& max) const;

    void OnEnable() override;
    void OnDisable() override;

    // What the world builds from (engine use).
    struct Shape {
        enum Kind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Mesh } kind = Box;
        Vector3 size{1.f};       // box
        float radius = 0.5f;     // sphere, capsule, cylinder
        float height = 2.f;      // capsule (tip to tip), cylinder
        int direction = 1;       // capsule, cylinder: 0 = X, 1 = Y, 2 = Z
        const std::vector<Vector3>* vertices = nullptr;  // mesh
        const std::vector<std::uint32_t>* indices = nullptr;
    };
    virtual Shape shape() const = 0;

protected:
    Collider() = default;
    // Shape parameters changed: the world rebuilds the shape before the next step.
    void MarkShapeDirty();

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_world = nullptr;
    int m_slot = -1;
    Vector3 m_center{0.f};
    float m_friction = 0.6f;
    float m_bounciness = 0.f;
    bool m_isTrigger = false;
};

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

class BoxCollider : public Collider {
public:
    const Vector3& size() const { return m_size; }
    void SetSize(const Vector3& s) { m_size = s; MarkShapeDirty(); }
    Shape shape() const override;

private:
    Vector3 m_size{1.f};
};

class SphereCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float r) { m_radius = r; MarkShapeDirty(); }
    Shape shape() const override;

private:
    float m_radius = 0.5f;
};

// Height is tip to tip, as in common engines; direction 0 = X, 1 = Y, 2 = Z.
class CapsuleCollider : public Collider {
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

// A triangle mesh in the object's local space. Static or kinematic only: under
// a dynamic body it is left out of the simulation (with a warning).
class MeshCollider : public Collider {
public:
    void SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    Shape shape() const override;

private:
    std::vector<Vector3> m_vertices;
    std::vector<std::uint32_t> m_indices;
};

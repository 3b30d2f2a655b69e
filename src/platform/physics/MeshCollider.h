#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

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

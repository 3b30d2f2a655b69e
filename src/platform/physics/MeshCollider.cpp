/*
 * Keeps the triangle arrays and lends them out by pointer, so a Shape must not outlive this
 * collider.
 */
#include "platform/physics/MeshCollider.h"

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    MarkShapeDirty();
}

Collider::Shape MeshCollider::shape() const {
    Shape s;
    s.kind = Shape::Mesh;
    s.vertices = &m_vertices;
    s.indices = &m_indices;
    return s;
}

#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Color color;  // multiplied with the material colour; props paint their parts with it
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad, Cone, Tree, Rock, Flag, TowerTop };

// Triangle mesh kept on the CPU; the renderer uploads it on first use and
// again after MarkChanged(). Triangles wind so that cross(b - a, c - a)
// points out of the surface.
//
// Primitive sizes: Box 1x1x1 and Sphere of diameter 1, centred; Capsule and
// Cylinder 2 high with radius 0.5 along Y, centred; Plane 10x10 on XZ facing
// +Y; Quad 1x1 on XY facing -Z; Cone 1 high with base radius 0.5, base at
// y = 0. Props stand on y = 0: Tree about 3 high, Rock about 1 across, Flag a
// 2.5 high pole with a cloth toward +X, TowerTop a crenellated ring 1 across.
class Mesh {
public:
    Mesh();
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // A coarser mesh of the same shape drawn into the shadow map instead, or null.
    std::shared_ptr<Mesh> shadowProxy;
    // A coarser mesh of the same shape drawn instead where this one covers
    // only a few pixels (it may have its own, coarser still), or null.
    std::shared_ptr<Mesh> distant;

    // Call after editing vertices or indices.
    void MarkChanged();
    unsigned version() const { return m_version; }
    std::uint64_t id() const { return m_id; }
    // Bounding sphere in mesh space, for culling.
    const Vector3& boundsCenter() const { return m_center; }
    float boundsRadius() const { return m_radius; }
    std::size_t triangleCount() const { return indices.size() / 3; }

    // Shared, unchanging instances of the primitives (one per type).
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // The same shapes with fewer facets, for small parts assembled into props.
    static std::shared_ptr<Mesh> LowPoly(PrimitiveType type);
    // The fewest facets that still read as the shape: parts a few pixels across.
    static std::shared_ptr<Mesh> Coarse(PrimitiveType type);
    // Fewer still, where a part is a dot or two on screen (coarse's distant mesh).
    static std::shared_ptr<Mesh> Tiny(PrimitiveType type);

    static std::shared_ptr<Mesh> Box(const Vector3& size = {1, 1, 1}, const Color& color = {});
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int slices = 16, int stacks = 10);
    // capRings: rings of each end's half sphere.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.f, int slices = 14, int capRings = 4);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.f, int slices = 16);
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.f, int slices = 16);
    static std::shared_ptr<Mesh> Plane(float size = 10.f);
    static std::shared_ptr<Mesh> Quad(float size = 1.f);
    static std::shared_ptr<Mesh> Tree();
    static std::shared_ptr<Mesh> Rock();
    static std::shared_ptr<Mesh> Flag();
    static std::shared_ptr<Mesh> TowerTop();

    // Appends another mesh transformed by m, tinted by color (building props).
    void Append(const Mesh& other, const Matrix4x4& m, const Color& tint = {});

private:
    unsigned m_version = 1;
    std::uint64_t m_id;
    Vector3 m_center{0.f};
    float m_radius = 0.f;
};

/*
 * Builds triangle meshes for primitives and props and shares the cached ones. The Add helpers
 * append vertices and indices to a mesh; the public builders combine them, place parts with Append
 * and end in Finish, which refreshes bounds and version. Primitive, LowPoly, Coarse and Tiny go
 * through a mutex-guarded cache that builds a mesh when it is first asked for and links round
 * shapes to their next coarser level. Calling a builder such as Sphere or Rock directly makes a
 * new mesh, so editing that result leaves the cached ones alone.
 */
#include "platform/render/Mesh.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>

namespace {
// The builders can run outside the cache's mutex, so the counter is atomic to keep ids distinct
// across threads.
std::atomic<std::uint64_t> g_nextMeshId{1};

// u and v are half edges, so the face measures 2u by 2v. Their order picks the visible side: the
// normal and both triangles follow cross(u, v), and swapping the two turns the face around.
void AddFace(Mesh& m, const Vector3& center, const Vector3& u, const Vector3& v, const Color& c) {
    const Vector3 n = Vec3::Normalized(glm::cross(u, v));
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({center - u - v, n, c});
    m.vertices.push_back({center + u - v, n, c});
    m.vertices.push_back({center + u + v, n, c});
    m.vertices.push_back({center - u + v, n, c});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

struct ProfilePoint {
    float r, y;
    float nr, ny;  // normal in the (radial, y) plane
};

// Surface of revolution around Y from a profile listed bottom to top.
void AddRevolution(Mesh& m, const std::vector<ProfilePoint>& profile, int slices, const Color& c) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    // The first and last vertex of a ring share a position, so 8 slices take 9 vertices and the
    // index loop needs no wrap-around.
    const auto ring = static_cast<std::uint32_t>(slices + 1);
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j <= slices; ++j) {
            const float t = 2.f * Mathf::PI * static_cast<float>(j) / static_cast<float>(slices);
            const float cs = std::cos(t), sn = std::sin(t);
            m.vertices.push_back({{p.r * cs, p.y, p.r * sn}, Vec3::Normalized({p.nr * cs, p.ny, p.nr * sn}), c});
        }
    }
    for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
        // A band that closes on a pole is one fan of triangles, not two.
        const bool lowPole = std::fabs(profile[i].r) < 1e-6f, highPole = std::fabs(profile[i + 1].r) < 1e-6f;
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
            // a and b lie on the lower ring, d and e right above them. At a high pole d and e
            // coincide, at a low pole a and b do, and the triangle using both would have no area.
            const std::uint32_t a = base + i * ring + j, b = a + 1, d = a + ring, e = d + 1;
            if (!highPole) m.indices.insert(m.indices.end(), {a, d, e});
            if (!lowPole) m.indices.insert(m.indices.end(), {a, e, b});
        }
    }
}

// Flat disk at height y facing up (+Y) or down.
void AddDisk(Mesh& m, float radius, float y, bool up, int slices, const Color& c) {
    // The disk has its own rim vertices even where it meets a side wall, because the two need
    // different normals for a hard edge.
    const auto center = static_cast<std::uint32_t>(m.vertices.size());
    const Vector3 n(0, up ? 1.f : -1.f, 0);
    m.vertices.push_back({{0, y, 0}, n, c});
    for (int j = 0; j <= slices; ++j) {
        const float t = 2.f * Mathf::PI * static_cast<float>(j) / static_cast<float>(slices);
        m.vertices.push_back({{radius * std::cos(t), y, radius * std::sin(t)}, n, c});
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
        const std::uint32_t p0 = center + 1 + j, p1 = p0 + 1;
        // Angles run from +X toward +Z, which is clockwise seen from above, so the upward disk
        // takes its rim points in reverse.
        if (up)
            m.indices.insert(m.indices.end(), {center, p1, p0});
        else
            m.indices.insert(m.indices.end(), {center, p0, p1});
    }
}

void AddBox(Mesh& m, const Vector3& center, const Vector3& size, const Color& c) {
    const Vector3 h = size * 0.5f;
    const Vector3 X(h.x, 0, 0), Y(0, h.y, 0), Z(0, 0, h.z);
    // In each call the cross product of the two half edges points away from the centre; keep that
    // order when changing a face.
    AddFace(m, center + X, Y, Z, c);
    AddFace(m, center - X, Z, Y, c);
    AddFace(m, center + Y, Z, X, c);
    AddFace(m, center - Y, X, Z, c);
    AddFace(m, center + Z, X, Y, c);
    AddFace(m, center - Z, Y, X, c);
}

void AddCylinder(Mesh& m, float r, float h, int slices, const Color& c) {
    AddRevolution(m, {{r, -h / 2, 1, 0}, {r, h / 2, 1, 0}}, slices, c);
    AddDisk(m, r, h / 2, true, slices, c);
    AddDisk(m, r, -h / 2, false, slices, c);
}

void AddCone(Mesh& m, float r, float h, int slices, const Color& c) {
    const float len = std::sqrt(r * r + h * h);
    // The side normal is perpendicular to the slope: with r = 0.5 and h = 1, len is about 1.118
    // and the normal is about (0.894, 0.447), leaning mostly outward and a little up.
    const float nr = h / len, ny = r / len;
    AddRevolution(m, {{r, 0, nr, ny}, {0, h, nr, ny}}, slices, c);
    AddDisk(m, r, 0, false, slices, c);
}

// Splits shared vertices so that every triangle gets its own face normal.
void FlatShade(Mesh& m) {
    std::vector<MeshVertex> out;
    std::vector<std::uint32_t> idx;
    out.reserve(m.indices.size());
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        // Copies, since one source vertex may serve several triangles and needs a different normal
        // in each. The normal comes from the winding, so the indices must already be wound
        // outward. Afterwards there is one vertex per index.
        MeshVertex a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
        const Vector3 n = Vec3::Normalized(glm::cross(b.position - a.position, c.position - a.position));
        a.normal = b.normal = c.normal = n;
        const auto base = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), {a, b, c});
        idx.insert(idx.end(), {base, base + 1, base + 2});
    }
    m.vertices = std::move(out);
    m.indices = std::move(idx);
}

// Last step of the builders: without it the mesh would keep the zero bounds it was constructed
// with, or those from before an edit.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    m->MarkChanged();
    return m;
}
}  // namespace

Mesh::Mesh() : m_id(g_nextMeshId++) {}

void Mesh::MarkChanged() {
    ++m_version;
    if (vertices.empty()) {
        m_center = Vector3(0.f);
        m_radius = 0.f;
        return;
    }
    // The sphere is centred on the bounding box and reaches the farthest vertex, which needs a
    // second pass. A unit box gives centre 0 and radius sqrt(0.75), about 0.866. It encloses all
    // vertices but is not always the smallest such sphere.
    Vector3 lo(1e30f), hi(-1e30f);
    for (const auto& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    m_center = (lo + hi) * 0.5f;
    float r2 = 0.f;
    for (const auto& v : vertices) r2 = std::max(r2, Vec3::SqrMagnitude(v.position - m_center));
    m_radius = std::sqrt(r2);
}

// Leaves version and bounds untouched, so several parts can be added before one MarkChanged(). The
// other mesh must not be this one, as its arrays are read while these grow.
void Mesh::Append(const Mesh& other, const Matrix4x4& m, const Color& tint) {
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling; m must
    // therefore be invertible.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // Taken before any vertex is added: the other mesh's index 0 has to land on the first appended
    // vertex.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const auto& v : other.vertices) {
        const Vector3 p = Vector3(m * Vector4(v.position, 1.f));
        const Color c{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
        vertices.push_back({p, Vec3::Normalized(nm * v.normal), c});
    }
    for (auto i : other.indices) indices.push_back(base + i);
}

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size, const Color& color) {
    auto m = std::make_shared<Mesh>();
    AddBox(*m, Vector3(0.f), size, color);
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int slices, int stacks) {
    auto m = std::make_shared<Mesh>();
    std::vector<ProfilePoint> prof;
    for (int i = 0; i <= stacks; ++i) {
        // The profile runs from the south pole at -90 degrees to the north pole at +90; 4 stacks
        // give rings at -90, -45, 0, 45 and 90. For a sphere the normal is the unit direction
        // itself.
        const float phi = -Mathf::PI / 2 + Mathf::PI * static_cast<float>(i) / static_cast<float>(stacks);
        prof.push_back({radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    AddRevolution(*m, prof, slices, {});
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int slices, int capRings) {
    auto m = std::make_shared<Mesh>();
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5. When the height is
    // below the diameter this is 0 and the shape becomes a sphere of the given radius, taller than
    // asked.
    const float half = std::max(0.f, height / 2 - radius);
    const int cap = std::max(1, capRings);
    std::vector<ProfilePoint> prof;
    for (int i = 0; i <= cap; ++i) {
        const float phi = -Mathf::PI / 2 + Mathf::PI / 2 * static_cast<float>(i) / cap;
        prof.push_back({radius * std::cos(phi), -half + radius * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    // The upper cap starts with its own equator ring. The band between it and the lower cap's last
    // ring forms the straight wall, so no separate cylinder is needed.
    for (int i = 0; i <= cap; ++i) {
        const float phi = Mathf::PI / 2 * static_cast<float>(i) / cap;
        prof.push_back({radius * std::cos(phi), half + radius * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    AddRevolution(*m, prof, slices, {});
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int slices) {
    auto m = std::make_shared<Mesh>();
    AddCylinder(*m, radius, height, slices, {});
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int slices) {
    auto m = std::make_shared<Mesh>();
    AddCone(*m, radius, height, slices, {});
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Plane(float size) {
    auto m = std::make_shared<Mesh>();
    // Z cross X is +Y, so the plane faces up.
    AddFace(*m, Vector3(0.f), {0, 0, size / 2}, {size / 2, 0, 0}, {});
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Quad(float size) {
    auto m = std::make_shared<Mesh>();
    // Y cross X is -Z, the side the quad is seen from.
    AddFace(*m, Vector3(0.f), {0, size / 2, 0}, {size / 2, 0, 0}, {});
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Tree() {
    auto m = std::make_shared<Mesh>();
    const Color bark(0.45f, 0.3f, 0.18f), leaves(0.22f, 0.55f, 0.25f), leavesLight(0.3f, 0.65f, 0.3f);
    Mesh part;
    AddCylinder(part, 0.15f, 1.2f, 8, bark);
    m->Append(part, glm::translate(Matrix4x4(1.f), {0, 0.6f, 0}));
    // Emptied before reuse, otherwise the trunk would be appended a second time along with the
    // cone.
    part = Mesh();
    AddCone(part, 1.f, 1.5f, 9, leaves);
    // The cone spans y 0.9 to 2.4 and hides the trunk's top at 1.2; the lighter one spans 1.7 to
    // 3.0 and overlaps it in turn.
    m->Append(part, glm::translate(Matrix4x4(1.f), {0, 0.9f, 0}));
    part = Mesh();
    AddCone(part, 0.75f, 1.3f, 9, leavesLight);
    m->Append(part, glm::translate(Matrix4x4(1.f), {0, 1.7f, 0}));
    FlatShade(*m);
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Rock() {
    auto m = Sphere(0.5f, 8, 5);
    // A fixed lumpy shape: the same rock every run.
    for (auto& v : m->vertices) {
        const Vector3 p = v.position;
        const float bump = 0.85f + 0.15f * std::sin(p.x * 7.1f + p.z * 3.3f) * std::cos(p.y * 5.7f + p.x * 2.1f);
        // Adding 0.5 before scaling puts the lowest point at y = 0 whatever its bump. The bump,
        // between 0.7 and 1, depends on position alone, so the doubled seam vertices move together
        // and no crack opens.
        v.position = Vector3(p.x * bump, (p.y + 0.5f) * 0.6f * bump, p.z * 0.8f * bump);
        v.color = Color(0.55f, 0.55f, 0.58f);
    }
    // The sphere's smooth normals no longer fit the moved vertices, and the bounds from Sphere()
    // are stale too, which is why Finish runs again.
    FlatShade(*m);
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Flag() {
    auto m = std::make_shared<Mesh>();
    Mesh part;
    AddCylinder(part, 0.04f, 2.5f, 8, Color(0.8f, 0.8f, 0.8f));
    m->Append(part, glm::translate(Matrix4x4(1.f), {0, 1.25f, 0}));
    part = Mesh();
    // The cloth spans x 0.02 to 0.92, starting inside the pole of radius 0.04 so no gap shows, and
    // y 1.85 to 2.45, just under the pole's top.
    AddBox(part, {0.47f, 2.15f, 0}, {0.9f, 0.6f, 0.03f}, {});
    m->Append(part, Matrix4x4(1.f));
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::TowerTop() {
    auto m = std::make_shared<Mesh>();
    Mesh part;
    AddCylinder(part, 0.5f, 0.2f, 16, {});
    m->Append(part, glm::translate(Matrix4x4(1.f), {0, 0.1f, 0}));
    const int merlons = 8;
    for (int i = 0; i < merlons; ++i) {
        const float a = 2.f * Mathf::PI * static_cast<float>(i) / merlons;
        part = Mesh();
        AddBox(part, Vector3(0.f), {0.2f, 0.22f, 0.14f}, {});
        Matrix4x4 t = glm::translate(Matrix4x4(1.f), {0.42f * std::cos(a), 0.31f, 0.42f * std::sin(a)});
        // Applied to the box before the translation. Turning by -a points its local X outward: at
        // a = 90 degrees the block sits on +Z and its X axis faces +Z.
        t = glm::rotate(t, -a, Vector3(0, 1, 0));
        m->Append(part, t);
    }
    return Finish(m);
}

namespace {
bool IsRound(PrimitiveType t) {
    return t == PrimitiveType::Sphere || t == PrimitiveType::Capsule || t == PrimitiveType::Cylinder || t == PrimitiveType::Cone;
}

// Levels of detail of the round primitives; the other shapes have one.
enum class Detail { Full, Low, Coarse, Tiny };

std::shared_ptr<Mesh> Make(PrimitiveType type, Detail d) {
    const bool full = d == Detail::Full, low = d == Detail::Low, tiny = d == Detail::Tiny;
    switch (type) {
        case PrimitiveType::Box: return Mesh::Box();
        case PrimitiveType::Sphere:
            // The last branch is Coarse. Triangle counts fall from 224 at full detail (14 slices,
            // 9 stacks) to 20 for Tiny (5 by 3).
            return full ? Mesh::Sphere(0.5f, 14, 9) : low ? Mesh::Sphere(0.5f, 8, 5) : tiny ? Mesh::Sphere(0.5f, 5, 3) : Mesh::Sphere(0.5f, 6, 4);
        case PrimitiveType::Capsule:
            return full ? Mesh::Capsule(0.5f, 2.f, 12)
                   : low ? Mesh::Capsule(0.5f, 2.f, 8, 3)
                   : tiny ? Mesh::Capsule(0.5f, 2.f, 4, 1)
                          : Mesh::Capsule(0.5f, 2.f, 6, 2);
        case PrimitiveType::Cylinder: return Mesh::Cylinder(0.5f, 2.f, full ? 14 : low ? 8 : tiny ? 5 : 6);
        case PrimitiveType::Plane: return Mesh::Plane();
        case PrimitiveType::Quad: return Mesh::Quad();
        case PrimitiveType::Cone: return full ? Mesh::Cone() : Mesh::Cone(0.5f, 1.f, low ? 7 : tiny ? 4 : 5);
        case PrimitiveType::Tree: return Mesh::Tree();
        case PrimitiveType::Rock: return Mesh::Rock();
        case PrimitiveType::Flag: return Mesh::Flag();
        case PrimitiveType::TowerTop: return Mesh::TowerTop();
    }
    return Mesh::Box();
}

// One shared mesh per primitive and level of detail. A round shape steps
// down a level where it is small on screen, and casts its shadow with the
// next coarser level (the shadow map's texels hide the facets).
std::map<std::pair<PrimitiveType, Detail>, std::shared_ptr<Mesh>>& Cache() {
    static std::map<std::pair<PrimitiveType, Detail>, std::shared_ptr<Mesh>> cache;
    return cache;
}

// The caller must hold the mutex in Cached(). This function calls itself, and locking a std::mutex
// again on the same thread is not allowed.
std::shared_ptr<Mesh> CachedLocked(PrimitiveType type, Detail d) {
    // Shapes without levels share one entry, so Coarse(Box) returns the same mesh as
    // Primitive(Box).
    if (!IsRound(type)) d = Detail::Full;
    // A std::map reference stays valid while the recursion below inserts further entries; a
    // container that moves its elements would break this.
    auto& slot = Cache()[{type, d}];
    if (slot) return slot;
    slot = Make(type, d);
    if (IsRound(type) && d != Detail::Tiny) {
        // Relies on Detail being declared from finest to coarsest. A first request for Full builds
        // Low, Coarse and Tiny as well, and the chain ends at Tiny, whose links stay null.
        auto coarser = CachedLocked(type, static_cast<Detail>(static_cast<int>(d) + 1));
        slot->shadowProxy = coarser;
        slot->distant = coarser;
    }
    return slot;
}

std::shared_ptr<Mesh> Cached(PrimitiveType type, Detail d) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    return CachedLocked(type, d);
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Coarse(PrimitiveType type) { return Cached(type, Detail::Coarse); }

std::shared_ptr<Mesh> Mesh::Tiny(PrimitiveType type) { return Cached(type, Detail::Tiny); }

std::shared_ptr<Mesh> Mesh::LowPoly(PrimitiveType type) { return Cached(type, Detail::Low); }

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) { return Cached(type, Detail::Full); }

/*
 * Covers plain wall pieces with generated meshes: stones in staggered courses, timber decks and
 * ramps, doors, merlons, turrets and rubble, picked by the piece's shape and name. Dress takes the
 * mesh from a cache or builds it, switches off the plain renderer and hangs the new mesh on a
 * child object. Stone and wood colours are stored in the vertices, so one white material serves
 * every mesh. DressPlatform works apart from this and shrinks a platform's own mesh to fit inside
 * the wall piece around it.
 */
#include "game/scene/WallLook.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

#include "game/scene/ModelParts.h"
#include "game/style/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace WallLook {
namespace {

constexpr float kCourse = 0.62f;  // height of one course of stones
constexpr float kBlock = 1.15f;   // length of a stone
// Taken off each side of a stone, so two neighbours stand 0.12 apart.
constexpr float kGap = 0.06f;     // mortar between them

// Hashes three integers to a value from 0 to 1, both included. Equal inputs give equal results, so
// a rebuilt mesh looks the same; the unsigned products wrap by definition.
float Jitter(int a, int b, int c) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u ^
                      static_cast<std::uint32_t>(c) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.f;
}

// Alpha stays as it is. A factor above 1 brightens, and the result is not clamped.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Here u and v are half extents. Each face gets four vertices of its own, which keeps its normal
// and colour flat.
void Quad(Mesh& m, const Vector3& centre, const Vector3& u, const Vector3& v, const Color& c) {
    // u x v points out of the face.
    const Vector3 n = Vec3::Normalized(glm::cross(u, v));
    // Read before the new vertices go in, so the indices point at this quad and not at earlier
    // ones.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({centre - u - v, n, c});
    m.vertices.push_back({centre + u - v, n, c});
    m.vertices.push_back({centre + u + v, n, c});
    m.vertices.push_back({centre - u + v, n, c});
    // Two triangles that run counterclockwise when seen from the side the normal points to.
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The matrices apply from right to left: scale, then yaw, then move. The yaw therefore turns the
// finished box about its own centre.
void Box(Mesh& m, const Vector3& at, const Vector3& size, const Color& c, float yaw = 0.f) {
    Matrix4x4 t = glm::translate(Matrix4x4(1.f), at);
    t = glm::rotate(t, yaw, Vector3(0, 1, 0));
    m.Append(*Mesh::LowPoly(PrimitiveType::Box), glm::scale(t, size), c);
}

// Stones laid in staggered courses over one flat face: centre, the face's
// half extents along u (horizontal) and v (vertical), outward normal n.
void Courses(Mesh& m, const Vector3& centre, const Vector3& uDir, float halfU, float halfV, const Vector3& n,
             const Color& stone, int seed) {
    // Rounds to whole courses and stretches them to fill the face: 3 high gives 4.84, so 5 rows of
    // 0.6. A low face still gets one row.
    const int rows = std::max(1, static_cast<int>(std::round(2.f * halfV / kCourse)));
    const float rowH = 2.f * halfV / static_cast<float>(rows);
    const Vector3 up(0, 1, 0);
    for (int r = 0; r < rows; ++r) {
        const float y0 = -halfV + rowH * static_cast<float>(r);
        // Odd rows start half a stone early, so upright joints do not line up from row to row.
        const float offset = (r % 2) ? kBlock * 0.5f : 0.f;
        for (float x0 = -halfU - offset; x0 < halfU; x0 += kBlock) {
            // Cuts the first and last stone at the edges of the face.
            const float a = std::max(x0, -halfU), b = std::min(x0 + kBlock, halfU);
            // Leaves slivers as mortar. It also keeps the quad's half width positive, since 0.15
            // halved less the gap is still 0.015.
            if (b - a < 0.15f) continue;
            // Turns the stone's start into an integer for the hash; the shift by 100 keeps it
            // positive on ordinary walls, so -2 becomes 980.
            const int k = static_cast<int>((x0 + 100.f) * 10.f);
            const Color c = Shade(stone, 0.9f + 0.18f * Jitter(seed, r, k));
            // Set 0.03 in front of the mortar face so that the two surfaces do not flicker through
            // each other.
            const Vector3 mid = centre + uDir * ((a + b) * 0.5f) + up * (y0 + rowH * 0.5f) + n * 0.03f;
            Quad(m, mid, uDir * ((b - a) * 0.5f - kGap), up * (rowH * 0.5f - kGap), c);
        }
    }
}

// Merlons along a top edge from a to b at height y.
void Merlons(Mesh& m, const Vector3& a, const Vector3& b, float depth, const Color& c) {
    const Vector3 d = b - a;
    const float len = glm::length(d);
    // An edge shorter than half a metre gets no merlons.
    if (len < 0.5f) return;
    // One for each full 1.4 of length and at least one: an edge of 5 gets 3.
    const int n = std::max(1, static_cast<int>(len / 1.4f));
    // Zero for an edge along x and a quarter turn for one along z, so the merlon's width follows
    // the edge.
    const float yaw = std::atan2(d.x, d.z) - Mathf::PI * 0.5f;
    for (int i = 0; i < n; ++i) {
        // Each merlon stands in the middle of an equal share: three of them stand at 1/6, 1/2 and
        // 5/6 of the edge.
        const Vector3 p = a + d * ((static_cast<float>(i) + 0.5f) / static_cast<float>(n));
        Box(m, p + Vector3(0, 0.3f, 0), {0.72f, 0.6f, depth}, c, -yaw);
    }
}

// Boards laid across the top face (along x), with gaps, on a face at height top.
void Boards(Mesh& m, const Vector3& h, float top, const Color& wood, int seed) {
    // Boards are about half a metre wide and fill the depth exactly: a depth of 3 gives 6 of 0.5,
    // each drawn 0.07 narrower to leave a gap.
    const int n = std::max(2, static_cast<int>(2.f * h.z / 0.5f));
    const float w = 2.f * h.z / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float z = -h.z + w * (static_cast<float>(i) + 0.5f);
        Box(m, {0, top + 0.03f, z}, {2.f * h.x - 0.08f, 0.06f, w - 0.07f}, Shade(wood, 0.88f + 0.22f * Jitter(seed, i, 5)));
    }
}

// A castle's raised floor: a stone bank with timber boards (a deck) or stone slabs (a terrace) on top.
std::shared_ptr<Mesh> Deck(const ShapeDef& s) {
    auto m = std::make_shared<Mesh>();
    const Vector3 h = s.size * 0.5f;
    // The bank uses the palette's stone; the piece's own colour goes to the boards.
    const Color stone = Palette::kStone;
    Box(*m, {}, s.size, Shade(stone, 0.74f));
    // Depends on size alone, so decks of one size share a pattern; the added 1, 2 and 3 make the
    // four faces differ.
    const int seed = static_cast<int>(s.size.x * 5 + s.size.z * 11);
    // In these four calls the u direction crossed with up gives the outward normal. Reversing one
    // would turn that face's stones inward.
    Courses(*m, {0, 0, -h.z}, {-1, 0, 0}, h.x, h.y, {0, 0, -1}, stone, seed);
    Courses(*m, {0, 0, h.z}, {1, 0, 0}, h.x, h.y, {0, 0, 1}, stone, seed + 1);
    Courses(*m, {-h.x, 0, 0}, {0, 0, 1}, h.z, h.y, {-1, 0, 0}, stone, seed + 2);
    Courses(*m, {h.x, 0, 0}, {0, 0, -1}, h.z, h.y, {1, 0, 0}, stone, seed + 3);
    Boards(*m, h, h.y, s.colour, seed);
    m->MarkChanged();
    return m;
}

// A timber ramp: boards across it and a beam along each side.
std::shared_ptr<Mesh> Ramp(const ShapeDef& s) {
    auto m = std::make_shared<Mesh>();
    const Vector3 h = s.size * 0.5f;
    Box(*m, {}, s.size, Shade(s.colour, 0.7f));
    Boards(*m, h, h.y, s.colour, static_cast<int>(s.size.z * 13));
    // The beams are 0.16 wide and centred 0.08 in, so they end flush with the sides and stand on
    // the top face.
    for (float sx : {-1.f, 1.f}) Box(*m, {sx * (h.x - 0.08f), h.y + 0.1f, 0}, {0.16f, 0.2f, s.size.z}, Shade(s.colour, 0.6f));
    m->MarkChanged();
    return m;
}

// The name picks the style. Decks, ramps and doors return early, so the broken flag changes
// nothing on them.
std::shared_ptr<Mesh> BoxMasonry(const ShapeDef& s, bool broken) {
    if (s.name == "Deck" || s.name == "Terrace") return Deck(s);
    if (s.name == "Ramp") return Ramp(s);
    auto m = std::make_shared<Mesh>();
    const Vector3 h = s.size * 0.5f;
    const Color stone = s.colour, mortar = Shade(s.colour, 0.74f);
    const bool door = s.name == "Door";
    if (door) {
        // Vertical planks, two iron bands and studs.
        Box(*m, {}, s.size, Shade(Palette::kWoodDark, 1.f));
        // A door 3 wide gets 5 planks of 0.6; there are at least two.
        const int planks = std::max(2, static_cast<int>(s.size.x / 0.55f));
        const float w = s.size.x / static_cast<float>(planks);
        for (int i = 0; i < planks; ++i) {
            const float x = -h.x + w * (static_cast<float>(i) + 0.5f);
            const Color c = Shade(Palette::kWood, 0.9f + 0.2f * Jitter(3, i, 1));
            // The sign flips u together with the face, so the normal points outward at front and
            // back alike.
            for (float side : {-1.f, 1.f})
                Quad(*m, {x, 0, side * (h.z + 0.02f)}, {side * (w * 0.5f - 0.04f), 0, 0}, {0, h.y - 0.05f, 0}, c);
        }
        for (float y : {-0.3f * s.size.y, 0.28f * s.size.y}) {
            Box(*m, {0, y, 0}, {s.size.x + 0.02f, 0.22f, s.size.z + 0.1f}, Palette::Hex(0x4a4a52));
            // One stud for each plank on each band, 0.03 proud of the band on either side.
            for (int i = 0; i < planks; ++i)
                Box(*m, {-h.x + w * (static_cast<float>(i) + 0.5f), y, 0}, {0.1f, 0.1f, s.size.z + 0.16f}, Palette::Hex(0x9a9aa4));
        }
        m->MarkChanged();
        return m;
    }
    Box(*m, {}, s.size, mortar);
    const int seed = static_cast<int>(s.size.x * 7 + s.size.y * 13);
    Courses(*m, {0, 0, -h.z}, {-1, 0, 0}, h.x, h.y, {0, 0, -1}, stone, seed);
    Courses(*m, {0, 0, h.z}, {1, 0, 0}, h.x, h.y, {0, 0, 1}, stone, seed + 1);
    Courses(*m, {-h.x, 0, 0}, {0, 0, 1}, h.z, h.y, {-1, 0, 0}, stone, seed + 2);
    Courses(*m, {h.x, 0, 0}, {0, 0, -1}, h.z, h.y, {1, 0, 0}, stone, seed + 3);
    const bool parapet = s.name == "Parapet" || s.name == "Lintel";
    const bool crown = s.name == "Crown";
    // On a deep lintel the merlons stand along its front (-z, toward the attackers) only.
    const float mz = s.size.z > 0.8f ? -(h.z - 0.25f) : 0.f, md = s.size.z > 0.8f ? 0.5f : s.size.z * 0.9f;
    // The ends are drawn in by 0.4. With a depth of 1.2 the merlons are 0.5 deep, centred at z
    // -0.35 and flush with the front; a piece 0.5 deep has them centred and 0.45 deep.
    if (parapet) Merlons(*m, {-h.x + 0.4f, h.y, mz}, {h.x - 0.4f, h.y, mz}, md, stone);
    if (crown) {
        for (float sz : {-1.f, 1.f}) Merlons(*m, {-h.x + 0.4f, h.y, sz * (h.z - 0.25f)}, {h.x - 0.4f, h.y, sz * (h.z - 0.25f)}, 0.5f, stone);
        // The side runs stop 1.1 short of each end to leave the corners to the turrets.
        for (float sx : {-1.f, 1.f}) Merlons(*m, {sx * (h.x - 0.25f), h.y, -h.z + 1.1f}, {sx * (h.x - 0.25f), h.y, h.z - 1.1f}, 0.5f, stone);
        // Corner turrets with pointed roofs, clear of the troops' platform in the middle.
        for (float sx : {-1.f, 1.f})
            for (float sz : {-1.f, 1.f}) {
                // Half the turret's width of 0.9 in from the corner, so its outer faces are flush
                // with the wall.
                const Vector3 c(sx * (h.x - 0.45f), h.y, sz * (h.z - 0.45f));
                Box(*m, c + Vector3(0, 0.5f, 0), {0.9f, 1.f, 0.9f}, stone);
                Matrix4x4 t = glm::translate(Matrix4x4(1.f), c + Vector3(0, 1.f, 0));
                m->Append(*Mesh::LowPoly(PrimitiveType::Cone), glm::scale(t, {1.3f, 1.1f, 1.3f}), Palette::Hex(0x5a6a9a));
            }
    }
    if (broken) {
        // A jagged top: stubs of stone left standing, and fallen blocks.
        for (int i = 0; i < static_cast<int>(s.size.x * 1.2f); ++i) {
            // The last number differs for place, height, depth, width, shade and turn, so that
            // each is drawn independently. The 0.4 margins keep stub centres off the ends.
            const float x = -h.x + 0.4f + (s.size.x - 0.8f) * Jitter(seed, i, 7);
            const float hh = 0.2f + 0.7f * Jitter(seed, i, 8);
            // Sunk 0.05 into the top so that no gap shows beneath.
            Box(*m, {x, h.y + hh * 0.5f - 0.05f, (Jitter(seed, i, 9) - 0.5f) * s.size.z * 0.7f}, {0.5f + 0.6f * Jitter(seed, i, 10), hh, 0.6f},
                Shade(stone, 0.85f + 0.2f * Jitter(seed, i, 11)), Jitter(seed, i, 12) * 0.6f);
        }
    }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> RoundMasonry(const ShapeDef& s, bool broken) {
    auto m = std::make_shared<Mesh>();
    const float r = s.size.x * 0.5f, hy = s.size.y * 0.5f;
    const Color stone = s.colour, mortar = Shade(s.colour, 0.74f);
    // Height is scaled by half because the cylinder mesh is two units tall, while its width is
    // one.
    Matrix4x4 t = glm::scale(Matrix4x4(1.f), {s.size.x, s.size.y * 0.5f, s.size.z});
    m->Append(*Mesh::LowPoly(PrimitiveType::Cylinder), t, mortar);
    const int rows = std::max(1, static_cast<int>(std::round(s.size.y / kCourse)));
    const float rowH = s.size.y / static_cast<float>(rows);
    // Whole stones around the ring, at least 8: a radius of 3 gives 16.
    const int around = std::max(8, static_cast<int>(2.f * Mathf::PI * r / kBlock));
    const float step = 2.f * Mathf::PI / static_cast<float>(around);
    const int seed = static_cast<int>(r * 17);
    for (int row = 0; row < rows; ++row) {
        const float y = -hy + rowH * (static_cast<float>(row) + 0.5f);
        for (int j = 0; j < around; ++j) {
            // Odd rows turn by half a stone, as the straight courses do.
            const float a = step * (static_cast<float>(j) + (row % 2 ? 0.5f : 0.f));
            const Vector3 n(std::cos(a), 0, std::sin(a));
            const Vector3 u(-std::sin(a), 0, std::cos(a));
            // Half the side of a polygon drawn around the circle, so flat stones meet at their
            // edges: radius 3 with 16 stones gives about 0.6.
            const float half = r * std::tan(step * 0.5f);
            // u x v must point out: v up, so u runs the other way round.
            Quad(*m, n * (r + 0.03f) + Vector3(0, y, 0), -u * (half - kGap), Vector3(0, rowH * 0.5f - kGap, 0),
                 Shade(stone, 0.9f + 0.18f * Jitter(seed, row, j)));
        }
    }
    if (s.name == "Crown") {
        const int n = 10;
        for (int i = 0; i < n; ++i) {
            const float a = 2.f * Mathf::PI * static_cast<float>(i) / n;
            // The turn of -a lays the box's x axis along the radius.
            Box(*m, {(r - 0.25f) * std::cos(a), hy + 0.3f, (r - 0.25f) * std::sin(a)}, {0.8f, 0.6f, 0.5f}, stone, -a);
        }
        for (float sx : {-1.f, 1.f}) {
            const Vector3 c(sx * (r - 0.3f), hy, 0.f);
            Box(*m, c + Vector3(0, 0.5f, 0), {0.8f, 1.f, 0.8f}, stone);
            Matrix4x4 k = glm::translate(Matrix4x4(1.f), c + Vector3(0, 1.f, 0));
            m->Append(*Mesh::LowPoly(PrimitiveType::Cone), glm::scale(k, {1.2f, 1.2f, 1.2f}), Palette::Hex(0x5a6a9a));
        }
    }
    if (broken) {
        for (int i = 0; i < 9; ++i) {
            const float a = 2.f * Mathf::PI * Jitter(seed, i, 3);
            const float hh = 0.2f + 0.8f * Jitter(seed, i, 4);
            Box(*m, {(r - 0.4f) * std::cos(a), hy + hh * 0.5f - 0.05f, (r - 0.4f) * std::sin(a)}, {0.9f, hh, 0.6f},
                Shade(stone, 0.85f + 0.2f * Jitter(seed, i, 5)), a);
        }
    }
    m->MarkChanged();
    return m;
}

}  // namespace

void Dress(GameObject& piece, const ShapeDef& s, bool broken) {
    if (s.shape != "box" && s.shape != "cylinder") return;
    // Lives as long as the program and is shared by pieces, so a mesh from it must not be altered
    // for one piece.
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    // Holds what the builders read: name, shape, broken state, size and colour. Sizes are rounded
    // to two decimals, so 4.001 and 4.004 share a mesh.
    const std::string key = fmt::format("{}:{}:{}:{:.2f}:{:.2f}:{:.2f}:{:.3f}:{:.3f}:{:.3f}", s.name, s.shape, broken, s.size.x,
                                        s.size.y, s.size.z, s.colour.r, s.colour.g, s.colour.b);
    // A new key inserts an empty pointer, and the reference lets the next line fill that same
    // entry.
    auto& mesh = cache[key];
    if (!mesh) mesh = s.shape == "box" ? BoxMasonry(s, broken) : RoundMasonry(s, broken);
    // Hides the renderer of the piece's direct child "Mesh" and leaves deeper ones alone.
    for (MeshRenderer* r : piece.GetComponentsInChildren<MeshRenderer>(true))
        if (r->gameObject().name == "Mesh" && &r->transform().parent()->gameObject() == &piece) r->SetEnabled(false);
    GameObject& look = ModelParts::AddEmpty(piece.transform(), "Masonry", Vector3(0.f), piece.layer());
    look.AddComponent<MeshFilter>(mesh);
    look.AddComponent<MeshRenderer>(ModelParts::MaterialFor(Color(1, 1, 1, 1)));
}

// Takes the first piece that the platform's top lies within and that has room around its centre,
// fits the mesh to it and stops.
void DressPlatform(GameObject& platform, const WallDef& wall) {
    constexpr float kInset = 0.05f;
    const ShapeDef& p = wall.platform;
    if (p.shape != "box") return;
    const Vector3 h = p.size * 0.5f;
    for (const PieceDef& piece : wall.pieces) {
        const ShapeDef& s = piece.shape;
        const Vector3 sh = s.size * 0.5f;
        const float dx = std::fabs(p.position.x - s.position.x), dz = std::fabs(p.position.z - s.position.z);
        const float top = p.position.y + h.y;
        // Skips pieces whose height range does not hold the platform's top, with 0.01 of slack
        // above.
        if (top > s.position.y + sh.y + 0.01f || top < s.position.y - sh.y) continue;
        // The room inside the piece around the platform's centre, along x and z.
        float roomX = sh.x - dx, roomZ = sh.z - dz;
        if (s.shape == "cylinder") {
            // Fixes the half width first, then reads the depth left in the circle: radius 3 and
            // half width 2 on the centre leave about 2.24 along z.
            const float r = sh.x, x = std::min(h.x + dx, r - kInset);
            roomX = x - dx;
            roomZ = std::sqrt(std::max(0.f, r * r - x * x)) - dz;
        } else if (s.shape != "box") {
            continue;
        }
        if (roomX <= kInset || roomZ <= kInset) continue;
        Transform* mesh = nullptr;
        for (Transform* c : platform.transform().children())
            if (c->gameObject().name == "Mesh") mesh = c;
        if (!mesh) return;
        // The part shared by platform and piece: the higher of the two bottoms, and below it the
        // lower of the two tops less the inset.
        const float bottom = std::max(p.position.y - h.y, s.position.y - sh.y);
        const float y = std::min(top, s.position.y + sh.y) - kInset;
        mesh->SetLocalScale({2.f * std::min(h.x, roomX - kInset), std::max(0.01f, y - bottom), 2.f * std::min(h.z, roomZ - kInset)});
        // The position counts from the platform's centre. From 4 to 4.95 the middle is 4.475, so a
        // platform at 4.6 gets -0.125.
        mesh->SetLocalPosition({0.f, (y + bottom) * 0.5f - p.position.y, 0.f});
        return;
    }
}

}  // namespace WallLook

/*
 * Builds an environment's ground, surrounding land, strewn details and framing props as
 * vertex-coloured meshes. Random choices come from hashing integer indices with a seed made from
 * the theme name; no generator state is kept, so the four builders can run in any order and repeat
 * exactly. Ground tints noise per vertex and fades it to the theme's edge colour, which Apron
 * reuses so that the two can join. Details and Frame stamp low-poly primitives into shared meshes
 * through placement matrices, and Frame gathers flames and light pools apart from the solid props.
 */
#include "game/scene/Terrain.h"

#include <cmath>
#include <cstdint>

#include "platform/render/Mesh.h"

namespace Terrain {
namespace {

// Mixes two indices and a seed into 32 bits. The casts to unsigned make negative indices valid and
// let the products wrap, where signed overflow would be undefined.
std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps 24 bits, which a float holds exactly, so the result reaches 0 but stays below 1.
float Rand01(int x, int y, std::uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFFFF) / 16777216.f; }

// Smooth value noise in [0, 1] with cells of `cell` world units.
float Noise(float x, float z, float cell, std::uint32_t seed) {
    // Floor, not truncation, keeps cells the same width across zero: x = -4.5 with cell 9 gives fx
    // = -0.5, ix = -1 and tx = 0.5. Truncating would give cell 0 and a negative tx.
    const float fx = x / cell, fz = z / cell;
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    // Easing flattens the slope at both ends of a cell, so neighbouring cells, which share their
    // corner values, meet without a visible crease.
    tx = tx * tx * (3.f - 2.f * tx);
    tz = tz * tz * (3.f - 2.f * tz);
    const float a = Rand01(ix, iz, seed), b = Rand01(ix + 1, iz, seed);
    const float c = Rand01(ix, iz + 1, seed), d = Rand01(ix + 1, iz + 1, seed);
    return Mathf::LerpUnclamped(Mathf::LerpUnclamped(a, b, tx), Mathf::LerpUnclamped(c, d, tx), tz);
}

// Only the theme name enters the seed, so environments that share a theme share the random pattern
// whatever their sizes. The unsigned char cast keeps the result independent of whether char is
// signed.
std::uint32_t SeedOf(const EnvironmentDef& env) {
    std::uint32_t h = 2166136261u;
    for (char ch : env.groundTheme) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    return h;
}

// How far outside the walkable rectangle a point lies (0 inside).
float OutsideField(const EnvironmentDef& env, float x, float z) {
    const Vector2 half = env.walkable.size * 0.5f;
    const float dx = std::max(0.f, std::fabs(x - env.walkable.center.x) - half.x);
    const float dz = std::max(0.f, std::fabs(z - env.walkable.center.z) - half.y);
    return std::sqrt(dx * dx + dz * dz);
}

// The patch and edge values scale the ground colour, so they may exceed 1 to brighten it. The
// detail values go to the props directly: detailA to the tufts, detailB to the pebbles.
struct Theme {
    Color patchA, patchB;  // multipliers of the ground colour for the two kinds of large patch
    Color edge;            // multiplier where the field ends
    Color detailA, detailB;
    float speckle;         // small-scale value variation
};

// A theme name that matches none of the three tests gets the last, green set, so a new theme still
// builds before it has colours here.
Theme ThemeOf(const EnvironmentDef& env) {
    const std::string& t = env.groundTheme;
    if (t == "desert") return {{1.06f, 1.0f, 0.9f}, {0.93f, 0.88f, 0.84f}, {0.82f, 0.72f, 0.62f}, {0.72f, 0.55f, 0.38f}, {0.62f, 0.6f, 0.56f}, 0.05f};
    if (t == "snow") return {{1.0f, 1.0f, 1.0f}, {0.9f, 0.94f, 1.0f}, {0.78f, 0.84f, 0.92f}, {1.f, 1.f, 1.f}, {0.55f, 0.58f, 0.62f}, 0.03f};
    // Night patches differ more: a dark ground hides small steps of value.
    if (t == "night") return {{1.55f, 1.6f, 1.35f}, {0.55f, 0.65f, 0.95f}, {0.5f, 0.52f, 0.62f}, {0.2f, 0.34f, 0.3f}, {0.3f, 0.32f, 0.38f}, 0.12f};
    return {{1.05f, 1.04f, 0.86f}, {0.86f, 0.94f, 0.86f}, {0.72f, 0.8f, 0.7f}, {0.42f, 0.66f, 0.3f}, {0.62f, 0.6f, 0.56f}, 0.06f};
}

// Alpha is left alone, so a brightness change does not alter opacity.
Color Mul(const Color& a, float k) { return {a.r * k, a.g * k, a.b * k, a.a}; }
Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }

// The matrices act on a vertex from right to left: scale in the prop's own axes, turn by yaw in
// radians, then move. Another order would skew the prop or swing it away from p.
Matrix4x4 Place(const Vector3& p, float yaw, const Vector3& scale) {
    Matrix4x4 m = glm::translate(Matrix4x4(1.f), p);
    m = glm::rotate(m, yaw, Vector3(0, 1, 0));
    return glm::scale(m, scale);
}

}  // namespace

// Fills a grid of 81 by 101 vertices. Noise and rim are sampled at world positions while the
// vertices stay within -5 to 5, so patches keep their size when the ground is resized. The
// sampling takes the ground's centre as the world origin.
std::shared_ptr<Mesh> Ground(const EnvironmentDef& env) {
    auto mesh = std::make_shared<Mesh>();
    const Theme th = ThemeOf(env);
    const std::uint32_t seed = SeedOf(env);
    const int nx = 80, nz = 100;
    const Vector2 world = env.groundSize;
    for (int j = 0; j <= nz; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const float u = static_cast<float>(i) / nx - 0.5f, v = static_cast<float>(j) / nz - 0.5f;
            const float wx = u * world.x, wz = v * world.y;
            // Large patches a few metres across, then small value speckle.
            const float big = Noise(wx, wz, 9.f, seed);
            const float mid = Noise(wx, wz, 3.5f, seed + 1);
            const float small = Noise(wx, wz, 1.1f, seed + 2);
            // Both branches reach white at 0.5, so the two kinds of patch meet without a seam. At
            // big = 0.75 the colour is halfway to patchA.
            Color c = big > 0.5f ? Mix(Color(1, 1, 1), th.patchA, (big - 0.5f) * 2.f) : Mix(Color(1, 1, 1), th.patchB, (0.5f - big) * 2.f);
            // The middle noise shifts brightness by at most 4 percent and the fine noise by at
            // most the speckle: with 0.05 the factor stays between 0.91 and 1.09.
            c = Mul(c, 1.f + (mid - 0.5f) * 0.08f + (small - 0.5f) * th.speckle * 2.f);
            // The darker rim where the field ends.
            const float out = Mathf::Clamp01(OutsideField(env, wx, wz) / 14.f);
            // The fade is half done 7 units outside the field and complete at 14. Beyond that the
            // colour is exactly the edge colour, which lets the ground's border match the apron if
            // the ground reaches that far.
            c = Mix(c, th.edge, out * out * (3.f - 2.f * out));
            mesh->vertices.push_back({{u * 10.f, 0.f, v * 10.f}, {0, 1, 0}, c});
        }
    }
    const auto row = static_cast<std::uint32_t>(nx + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(nz); ++j)
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(nx); ++i) {
            // With 81 vertices to a row, the first cell of row 1 has a = 81, b = 82, c = 162 and d
            // = 163. The order of the corners sets the facing and must agree with the other
            // meshes.
            const std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
        }
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> Apron(const EnvironmentDef& env) {
    auto mesh = std::make_shared<Mesh>();
    const Color c = ThemeOf(env).edge;
    // Cells small enough for the haze (worked out per vertex) to grow smoothly.
    const int n = 24;
    // Cells are 50 wide, with borders at multiples of 50. A ground of 120 by 160 drops only the
    // four cells from -50 to 50 on both axes; partly covered cells stay and run beneath its
    // border, so no gap opens.
    const float extent = 600.f, cell = 2.f * extent / n;
    const Vector2 half = env.groundSize * 0.5f;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x0 = -extent + cell * static_cast<float>(i), z0 = -extent + cell * static_cast<float>(j);
            // Cells wholly under the ground are left out.
            if (x0 >= -half.x && x0 + cell <= half.x && z0 >= -half.y && z0 + cell <= half.y) continue;
            // Each kept cell brings its own four vertices, because the skipped cells would break a
            // regular grid's index arithmetic.
            const auto a = static_cast<std::uint32_t>(mesh->vertices.size());
            for (const Vector2 p : {Vector2(x0, z0), Vector2(x0 + cell, z0), Vector2(x0, z0 + cell), Vector2(x0 + cell, z0 + cell)})
                mesh->vertices.push_back({{p.x, -0.05f, p.y}, {0, 1, 0}, c});
            mesh->indices.insert(mesh->indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
        }
    mesh->MarkChanged();
    return mesh;
}

// Scatters a fixed number of items, so a larger field looks sparser. The second argument of Rand01
// picks an independent value for the same item (1 and 2 position, 3 yaw, 4 size, 5 kind); reusing
// one would tie two traits together.
std::shared_ptr<Mesh> Details(const EnvironmentDef& env) {
    auto mesh = std::make_shared<Mesh>();
    const Theme th = ThemeOf(env);
    const std::uint32_t seed = SeedOf(env) + 7;
    const bool snow = env.groundTheme == "snow", desert = env.groundTheme == "desert";
    const Mesh& cone = *Mesh::LowPoly(PrimitiveType::Cone);
    const Mesh& rock = *Mesh::LowPoly(PrimitiveType::Rock);
    const Mesh& sphere = *Mesh::LowPoly(PrimitiveType::Sphere);
    // Items may land up to 12 units beyond the walkable edge, so the strewing does not stop at the
    // field's border.
    const Vector2 half = env.walkable.size * 0.5f + Vector2(12.f, 12.f);
    const int count = 520;
    for (int k = 0; k < count; ++k) {
        const float x = (Rand01(k, 1, seed) * 2.f - 1.f) * half.x + env.walkable.center.x;
        const float z = (Rand01(k, 2, seed) * 2.f - 1.f) * half.y + env.walkable.center.z;
        const float yaw = Rand01(k, 3, seed) * 6.283f;
        const float s = 0.6f + Rand01(k, 4, seed) * 0.8f;
        // About 55 percent of items are pebbles in the desert and 30 percent elsewhere; the rest
        // become drifts on snow and tufts in other themes.
        const bool pebble = Rand01(k, 5, seed) < (desert ? 0.55f : 0.3f);
        if (pebble) {
            mesh->Append(rock, Place({x, 0.f, z}, yaw, Vector3(0.22f, 0.16f, 0.2f) * s), th.detailB);
        } else if (snow) {
            // Low drifts: flattened humps a little whiter than the ground.
            mesh->Append(sphere, Place({x, 0.f, z}, yaw, Vector3(1.6f, 0.22f, 0.9f) * s), Color(1.f, 1.f, 1.f));
        } else {
            // A tuft: three thin blades leaning apart.
            for (int b = 0; b < 3; ++b) {
                // 2.1 radians is close to a third of a turn, which spreads the three blades evenly
                // round the tuft.
                const float a = yaw + static_cast<float>(b) * 2.1f;
                Matrix4x4 m = glm::translate(Matrix4x4(1.f), {x + 0.08f * std::cos(a), 0.f, z + 0.08f * std::sin(a)});
                // This axis is level and at right angles to the blade's offset, so the tip leans
                // outwards by about 20 degrees. Reversing its signs would tip the blades inwards
                // across each other.
                m = glm::rotate(m, 0.35f, Vector3(std::sin(a), 0, -std::cos(a)));
                m = glm::scale(m, Vector3(0.07f, 0.38f, 0.07f) * s);
                mesh->Append(cone, m, Mul(th.detailA, 0.9f + 0.1f * static_cast<float>(b)));
            }
        }
    }
    mesh->MarkChanged();
    return mesh;
}

namespace {
// A flat disc of warm light on the ground: opaque-ish in the middle, gone at the rim.
void AddPool(Mesh& m, const Vector3& at, float radius, const Color& c) {
    // The mesh may already hold other pools, so indices count from the size before this one is
    // added.
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({at, {0, 1, 0}, c});
    const int n = 16;
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) / n * 6.2832f;
        for (float k : {0.45f, 1.f}) {
            Color ck = c;
            // Alpha falls in two steps. For the braziers, 0.42 at the centre becomes 0.231 at 2.25
            // units and 0 at the rim of 5, so the disc has no hard outline.
            ck.a = k < 1.f ? c.a * 0.55f : 0.f;
            m.vertices.push_back({at + Vector3(std::cos(a) * radius * k, 0.f, std::sin(a) * radius * k), {0, 1, 0}, ck});
        }
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
        // The wrap joins spoke 15 back to spoke 0 and closes the ring.
        const std::uint32_t j = (i + 1) % n;
        // After the centre, vertices lie in pairs of inner then outer per spoke, so spoke i starts
        // at centre + 1 + 2i. This must follow the order of the loop above.
        const std::uint32_t in0 = centre + 1 + i * 2, out0 = in0 + 1, in1 = centre + 1 + j * 2, out1 = in1 + 1;
        // Clockwise seen from above (the outward winding of every mesh).
        m.indices.insert(m.indices.end(), {centre, in1, in0, in0, in1, out1, in0, out1, out0});
    }
}

}  // namespace

// Either output pointer may be null when the caller does not want that mesh. The solid props are
// returned in every case, and the theme name alone selects which kinds are placed.
std::shared_ptr<Mesh> Frame(const EnvironmentDef& env, std::shared_ptr<Mesh>* glow, std::shared_ptr<Mesh>* pools) {
    auto mesh = std::make_shared<Mesh>();
    auto lights = std::make_shared<Mesh>();
    auto warm = std::make_shared<Mesh>();
    // An offset different from those in Ground and Details keeps the props from following the same
    // random values.
    const std::uint32_t seed = SeedOf(env) + 13;
    const std::string& t = env.groundTheme;
    const Mesh& box = *Mesh::LowPoly(PrimitiveType::Box);
    const Mesh& sphere = *Mesh::LowPoly(PrimitiveType::Sphere);
    const Mesh& cyl = *Mesh::LowPoly(PrimitiveType::Cylinder);
    const Mesh& cone = *Mesh::LowPoly(PrimitiveType::Cone);
    const Vector2 half = env.walkable.size * 0.5f;
    const float sideX = half.x + 6.f;
    // Along both long sides of the field, outside the walkable area.
    for (int side = -1; side <= 1; side += 2) {
        const float x0 = env.walkable.center.x + static_cast<float>(side) * sideX;
        for (float z = -half.y + 4.f; z <= half.y - 4.f; z += 8.f) {
            // The sign of the side enters the index so that facing props differ: z = -36 gives 360
            // on one side and -360 on the other.
            const int k = static_cast<int>(z * 10.f) * side;
            const float jitter = (Rand01(k, 1, seed) - 0.5f) * 3.f;
            if (t == "desert") {
                // Dunes: long low humps.
                const float s = 0.8f + Rand01(k, 2, seed) * 0.6f;
                // Jitter lies between -1.5 and 1.5, so each dune sits 2.5 to 5.5 units further out
                // than the fence line would. The same value also turns it slightly.
                mesh->Append(sphere, Place({x0 + static_cast<float>(side) * (4.f + jitter), -0.4f, z}, 0.3f * jitter,
                                           Vector3(9.f, 2.4f, 7.f) * s),
                             Color(0.95f, 0.82f, 0.58f));
            } else if (t == "snow") {
                const float s = 0.8f + Rand01(k, 2, seed) * 0.5f;
                mesh->Append(sphere, Place({x0 + static_cast<float>(side) * (3.f + jitter), -0.3f, z}, 0.2f * jitter,
                                           Vector3(6.f, 1.8f, 8.f) * s),
                             Color(0.97f, 0.98f, 1.f));
            } else {
                // A post and two rails of a fence, every segment; a torch on every other post at night.
                const Color wood = t == "night" ? Color(0.45f, 0.33f, 0.24f) : Color(0.72f, 0.5f, 0.3f);
                mesh->Append(box, Place({x0, 0.6f, z}, 0.f, {0.22f, 1.2f, 0.22f}), wood);
                // The rails are centred half a step past their post and scaled to the full step of
                // 8, so step, offset and length have to change together.
                for (float y : {0.45f, 0.9f})
                    mesh->Append(box, Place({x0, y, z + 4.f}, 0.f, {0.1f, 0.14f, 8.f}), wood);
                if (t == "night" && (static_cast<int>(z) / 8) % 2 == 0) {
                    mesh->Append(cyl, Place({x0, 1.6f, z}, 0.f, {0.1f, 0.8f, 0.1f}), Color(0.4f, 0.3f, 0.2f));
                    lights->Append(cone, Place({x0, 2.35f, z}, 0.f, {0.28f, 0.55f, 0.28f}), Color(1.f, 0.72f, 0.25f));
                    lights->Append(sphere, Place({x0, 2.45f, z}, 0.f, {0.22f, 0.3f, 0.22f}), Color(1.f, 0.95f, 0.6f));
                } else if (t != "night" && Rand01(k, 3, seed) < 0.5f) {
                    const float s = 0.8f + Rand01(k, 4, seed) * 0.7f;
                    mesh->Append(sphere, Place({x0 + static_cast<float>(side) * 2.5f, 0.4f * s, z + 2.f}, 0.f, Vector3(1.8f, 1.2f, 1.6f) * s),
                                 Color(0.38f, 0.62f, 0.3f));
                }
            }
        }
    }
    if (t == "night") {
        // Braziers just outside the widest siege line, where the battle view
        // sees them: a post, an iron bowl, a flame and its pool of warm light.
        const float bx = 19.5f;
        for (int side = -1; side <= 1; side += 2)
            for (float z = -34.f; z <= half.y - 6.f; z += 14.f) {
                const float x = env.walkable.center.x + static_cast<float>(side) * bx;
                // One row is shifted by half the spacing of 14, so the braziers alternate: -34,
                // -20 on one side and -27, -13 on the other.
                const float zz = z + (side > 0 ? 7.f : 0.f);
                mesh->Append(cyl, Place({x, 0.8f, zz}, 0.f, {0.24f, 0.8f, 0.24f}), Color(0.3f, 0.26f, 0.24f));
                mesh->Append(cyl, Place({x, 0.08f, zz}, 0.f, {0.8f, 0.08f, 0.8f}), Color(0.36f, 0.34f, 0.34f));
                mesh->Append(cyl, Place({x, 1.78f, zz}, 0.f, {1.2f, 0.18f, 1.2f}), Color(0.32f, 0.3f, 0.3f));
                lights->Append(cone, Place({x, 1.9f, zz}, 0.f, {0.85f, 1.3f, 0.85f}), Color(1.f, 0.55f, 0.15f));
                lights->Append(sphere, Place({x, 2.05f, zz}, 0.f, {0.55f, 0.55f, 0.55f}), Color(1.f, 0.86f, 0.45f));
                // The small height keeps the pool from lying in the same plane as ground at height
                // 0, where the two would flicker.
                AddPool(*warm, {x, 0.03f, zz}, 5.f, Color(1.f, 0.62f, 0.28f, 0.42f));
            }
    }
    // An empty mesh is handed out as null, which also clears whatever the caller's pointer held.
    // The pointer shares the mesh, so marking it changed afterwards still reaches the caller's
    // copy.
    if (glow) *glow = lights->vertices.empty() ? nullptr : lights;
    if (lights->vertices.size()) lights->MarkChanged();
    if (pools) *pools = warm->vertices.empty() ? nullptr : warm;
    if (warm->vertices.size()) warm->MarkChanged();
    mesh->MarkChanged();
    return mesh;
}

}  // namespace Terrain

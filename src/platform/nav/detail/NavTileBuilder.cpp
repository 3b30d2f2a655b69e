/*
 * Turns a soup of triangles and solid boxes into packed Detour tiles, one square at a time. The
 * constructor decides each triangle's area, sorts triangles and solids into the tiles they touch
 * and gives each tile a key hashed from its inputs. Build then runs the Recast steps for one tile,
 * from height field to polygons, and packs the result. Because the key covers what Build reads, a
 * caller can reuse a tile with the same key without calling Build; whatever new input Build comes
 * to use has to enter the key as well.
 */
#include "platform/nav/detail/NavTileBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Raised whenever the build below changes what it makes from the same input,
// so tiles baked by an older build (kept on disk) are not taken for new ones.
constexpr std::uint64_t kBuildVersion = 1;

// Corner numbers are bit masks: 1 is the far x end, 2 the far y end, 4 the far z end. Each row
// goes round one face, so cutting it from its first to its third corner gives two proper
// triangles.
const int kBoxQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// Recast objects must go back through their own free functions. With the function as a template
// argument, every early return in Build releases them.
template <class T, void (*F)(T*)>
struct Deleter {
    void operator()(T* p) const { F(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Deleter<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Deleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Deleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Deleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Deleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// A 64-bit mix of 32-bit words: quick over a tile's few thousand vertices.
struct Hash {
    std::uint64_t h = 0x84222325cbf29ce4ull;
    void Word(std::uint32_t w) {
        // The multiplication carries bits upwards only, so the shift folds high bits back down to
        // where the next word enters. The result depends on the order of the words.
        h ^= w;
        h *= 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    void Float(float f) {
        std::uint32_t w;
        static_assert(sizeof w == sizeof f);
        // Hashes the bit pattern, so any change in a value counts, even one between 0 and -0.
        std::memcpy(&w, &f, sizeof w);
        Word(w);
    }
    void Int(int i) { Word(static_cast<std::uint32_t>(i)); }
};

// Recast rasterises surfaces only, so the ground under a box (a wall, a
// raised floor) would stay walkable beneath it with the box's height as
// headroom. Each box becomes one solid span per cell it covers; its top keeps
// the area its top faces were given.
void FillSolid(rcContext& ctx, rcHeightfield& hf, const std::array<Vector3, 8>& c, int mergeThreshold) {
    const float cs = hf.cs, ch = hf.ch;
    Vector3 centre(0.f);
    for (const Vector3& v : c) centre += v / 8.f;
    // Corners 1, 2 and 4 each differ from corner 0 in one bit, so these are the box's three edges,
    // also when it is rotated.
    Vector3 axis[3] = {c[1] - c[0], c[2] - c[0], c[4] - c[0]};
    float half[3];
    for (int i = 0; i < 3; ++i) {
        const float len = glm::length(axis[i]);
        if (len < 1e-4f) return;  // flat
        half[i] = len * 0.5f;
        axis[i] /= len;
    }
    Vector3 mn = c[0], mx = c[0];
    for (const Vector3& v : c) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    // Clamped to the height field, since a box may reach far beyond this tile. When it misses the
    // field entirely the range is empty.
    const int x0 = std::max(0, (int)std::floor((mn.x - hf.bmin[0]) / cs));
    const int x1 = std::min(hf.width - 1, (int)std::floor((mx.x - hf.bmin[0]) / cs));
    const int z0 = std::max(0, (int)std::floor((mn.z - hf.bmin[2]) / cs));
    const int z1 = std::min(hf.height - 1, (int)std::floor((mx.z - hf.bmin[2]) / cs));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            // The vertical line through the cell's centre, clipped by the box's three slabs.
            const Vector3 p(hf.bmin[0] + (x + 0.5f) * cs, 0.f, hf.bmin[2] + (z + 0.5f) * cs);
            float lo = -1e30f, hi = 1e30f;
            bool inside = true;
            for (int i = 0; i < 3 && inside; ++i) {
                // p has height 0, so the distance along the line is the world height itself. An
                // upright box centred at y = 1 with half height 1 gives sOff = -1 and d = 1, hence
                // t from 0 to 2.
                const float sOff = glm::dot(axis[i], p - centre), d = axis[i].y;
                // This axis is level, so the whole line lies either inside or outside the slab,
                // and dividing by d would blow up.
                if (std::fabs(d) < 1e-6f) {
                    inside = std::fabs(sOff) <= half[i];
                    continue;
                }
                float t1 = (-half[i] - sOff) / d, t2 = (half[i] - sOff) / d;
                if (t1 > t2) std::swap(t1, t2);
                lo = std::max(lo, t1);
                hi = std::min(hi, t2);
                inside = lo < hi;
            }
            if (!inside) continue;
            const int smin = std::clamp((int)std::floor((lo - hf.bmin[1]) / ch), 0, RC_SPAN_MAX_HEIGHT - 1);
            // At least one cell high, so a thin box still leaves a span. smin stops one short of
            // the maximum, which keeps the range given to clamp valid. For heights 0 to 2 with
            // bmin 0 and ch 0.25 the span is 0 to 8.
            const int smax = std::clamp((int)std::ceil((hi - hf.bmin[1]) / ch), smin + 1, RC_SPAN_MAX_HEIGHT);
            // When Recast merges spans whose tops lie within the threshold, the higher area id
            // wins. RC_NULL_AREA is the lowest, so a walkable top survives, while ground deeper
            // inside the box is swallowed.
            rcAddSpan(&ctx, hf, x, z, (unsigned short)smin, (unsigned short)smax, RC_NULL_AREA, mergeThreshold);
        }
}

}  // namespace

int NavSoup::AddVertex(const Vector3& v) {
    verts.push_back(v.x);
    verts.push_back(v.y);
    verts.push_back(v.z);
    return (int)verts.size() / 3 - 1;
}

// Not normalised: the length is twice the triangle's area, and zero for a degenerate one.
Vector3 NavSoup::Normal(int a, int b, int c) const {
    const Vector3 va = Vertex(a);
    return glm::cross(Vertex(b) - va, Vertex(c) - va);
}

// Slope marking reads the triangle's normal, so a top face wound the wrong way would count as a
// ceiling. Swapping two corners turns the normal away from the centre, whichever way the box came
// in, mirrored ones included.
void NavSoup::AddOutward(int a, int b, int c, const Vector3& centre, int area) {
    const Vector3 mid = (Vertex(a) + Vertex(b) + Vertex(c)) / 3.f;
    if (glm::dot(Normal(a, b, c), mid - centre) < 0.f) std::swap(b, c);
    AddTriangle(a, b, c, area);
}

// Expects the corners in the bit order of kBoxQuads. The box is recorded twice: as twelve
// triangles that provide its surfaces, and as a solid that FillSolid uses to fill the inside.
void NavSoup::AddCorners(const int (&idx)[8], int area) {
    std::array<Vector3, 8> corners;
    for (int i = 0; i < 8; ++i) corners[i] = Vertex(idx[i]);
    solids.push_back(corners);
    Vector3 centre(0.f);
    for (int i : idx) centre += Vertex(i) / 8.f;
    for (const auto& q : kBoxQuads) {
        AddOutward(idx[q[0]], idx[q[1]], idx[q[2]], centre, area);
        AddOutward(idx[q[0]], idx[q[2]], idx[q[3]], centre, area);
    }
}

void NavSoup::AddAabb(const Vector3& mn, const Vector3& mx, int area) {
    int idx[8];
    // Each bit of i picks the high end on one axis: 5 = 1 + 4 gives high x, low y, high z.
    for (int i = 0; i < 8; ++i) idx[i] = AddVertex({i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z});
    AddCorners(idx, area);
}

// Prepares the tiles but bakes none. Tiles are anchored to the world origin and not to the bounds
// of the geometry, so a larger level keeps the tiles, and the keys, of its unchanged parts.
NavTileBuilder::NavTileBuilder(const NavSoup& soup, const rcConfig& cfg, const NavAgentSettings& agent)
    : m_soup(soup), m_cfg(cfg), m_agent(agent) {
    const int nverts = (int)soup.verts.size() / 3;
    const int ntris = (int)soup.tris.size() / 3;
    // Walkable triangles get the walkable area where the slope allows; obstacles none.
    m_areas.assign(ntris, 0);
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, m_cfg.walkableSlopeAngle, soup.verts.data(), nverts, soup.tris.data(), ntris,
                            m_areas.data());
    for (int i = 0; i < ntris; ++i) {
        // The marking above set RC_WALKABLE_AREA on triangles that are flat enough and left the
        // others at 0. Id 1 blocks even flat ones, and steep ones stay unwalkable whatever their
        // id. RC_WALKABLE_AREA is 63, so own areas stop at 62 to stay distinct from it: id 70
        // becomes 62.
        const int id = soup.areaIds[i];
        if (id == 1)
            m_areas[i] = RC_NULL_AREA;
        else if (m_areas[i] == RC_WALKABLE_AREA && id >= 2)
            m_areas[i] = (unsigned char)std::min(id, 62);  // an area of its own
    }

    // Every triangle and solid goes to each tile whose bordered square it touches.
    const float tw = tileWorldSize(), border = m_cfg.borderSize * m_cfg.cs;
    const int gx0 = (int)std::floor((m_cfg.bmin[0] - border) / tw), gx1 = (int)std::floor((m_cfg.bmax[0] + border) / tw);
    const int gz0 = (int)std::floor((m_cfg.bmin[2] - border) / tw), gz1 = (int)std::floor((m_cfg.bmax[2] + border) / tw);
    const int nx = gx1 - gx0 + 1, nz = gz1 - gz0 + 1;
    std::vector<Tile> grid(static_cast<std::size_t>(nx) * nz);
    // Widening by the border gives neighbours the same geometry near their shared edge. With tiles
    // 12 wide and a border of 1, a triangle from x = 11.5 to 11.8 goes to tiles 0 and 1, so
    // changing it changes both keys.
    auto bin = [&](const Vector3& mn, const Vector3& mx, auto add) {
        const int x0 = (int)std::floor((mn.x - border) / tw) - gx0, x1 = (int)std::floor((mx.x + border) / tw) - gx0;
        const int z0 = (int)std::floor((mn.z - border) / tw) - gz0, z1 = (int)std::floor((mx.z + border) / tw) - gz0;
        for (int z = std::max(z0, 0); z <= std::min(z1, nz - 1); ++z)
            for (int x = std::max(x0, 0); x <= std::min(x1, nx - 1); ++x) add(grid[z * nx + x]);
    };
    for (int t = 0; t < ntris; ++t) {
        Vector3 mn = soup.Vertex(soup.tris[t * 3]), mx = mn;
        for (int k = 1; k < 3; ++k) {
            mn = glm::min(mn, soup.Vertex(soup.tris[t * 3 + k]));
            mx = glm::max(mx, soup.Vertex(soup.tris[t * 3 + k]));
        }
        bin(mn, mx, [t](Tile& tile) { tile.tris.push_back(t); });
    }
    for (int s = 0; s < (int)soup.solids.size(); ++s) {
        Vector3 mn = soup.solids[s][0], mx = mn;
        for (const Vector3& v : soup.solids[s]) {
            mn = glm::min(mn, v);
            mx = glm::max(mx, v);
        }
        bin(mn, mx, [s](Tile& tile) { tile.solids.push_back(s); });
    }

    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            Tile& tile = grid[z * nx + x];
            // Without triangles there is no surface to stand on, and Build would have no height
            // range to work with.
            if (tile.tris.empty()) continue;
            tile.x = gx0 + x + kTileOrigin;
            tile.z = gz0 + z + kTileOrigin;
            Hash h;
            h.Word(static_cast<std::uint32_t>(kBuildVersion));
            // Ties the key to Detour's tile format, so data packed in another format is not picked
            // up.
            h.Word(DT_NAVMESH_VERSION);
            for (float f : {m_cfg.cs, m_cfg.ch, m_cfg.walkableSlopeAngle, m_cfg.maxSimplificationError,
                            m_cfg.detailSampleDist, m_cfg.detailSampleMaxError, m_agent.radius, m_agent.height,
                            m_agent.climb})
                h.Float(f);
            // The tile's place belongs in the key because the packed data carries it: equal
            // geometry elsewhere is a different tile.
            for (int i : {m_cfg.walkableHeight, m_cfg.walkableClimb, m_cfg.walkableRadius, m_cfg.maxEdgeLen,
                          m_cfg.minRegionArea, m_cfg.mergeRegionArea, m_cfg.maxVertsPerPoly, m_cfg.tileSize,
                          m_cfg.borderSize, tile.x, tile.z})
                h.Int(i);
            for (int t : tile.tris) {
                for (int k = 0; k < 3; ++k) {
                    const int v = soup.tris[t * 3 + k];
                    // Vertices go in by value and not by index, so an unrelated object that shifts
                    // the numbering leaves this key alone.
                    for (int c = 0; c < 3; ++c) h.Float(soup.verts[v * 3 + c]);
                }
                // Uses the area after the slope test, which is the one Build rasterises.
                h.Int(m_areas[t]);
            }
            for (int s : tile.solids)
                for (const Vector3& v : soup.solids[s]) {
                    h.Float(v.x);
                    h.Float(v.y);
                    h.Float(v.z);
                }
            tile.key = h.h;
            m_tiles.push_back(std::move(tile));
        }
}

// Bakes one tile. True with data still null means nothing walkable came out; false sets error. The
// packed block comes from Detour's allocator, so the caller frees it with dtFree or hands it to a
// mesh.
bool NavTileBuilder::Build(const Tile& tile, unsigned char*& data, int& size, std::string& error) const {
    data = nullptr;
    size = 0;
    const float tw = tileWorldSize(), border = m_cfg.borderSize * m_cfg.cs;
    rcConfig cfg = m_cfg;
    const float wx = (tile.x - kTileOrigin) * tw, wz = (tile.z - kTileOrigin) * tw;
    float ymin = 1e30f, ymax = -1e30f;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(tile.tris.size() * 3);
    areas.reserve(tile.tris.size());
    for (int t : tile.tris) {
        for (int k = 0; k < 3; ++k) {
            const int v = m_soup.tris[t * 3 + k];
            tris.push_back(v);
            ymin = std::min(ymin, m_soup.verts[v * 3 + 1]);
            ymax = std::max(ymax, m_soup.verts[v * 3 + 1]);
        }
        areas.push_back(m_areas[t]);
    }
    // Heights on one lattice in every tile, so neighbours meet at the same heights.
    cfg.bmin[0] = wx - border;
    // Rounded down to a multiple of ch: with ch 0.2 and a lowest vertex at 0.5 the field starts at
    // 0.4.
    cfg.bmin[1] = std::floor(ymin / cfg.ch) * cfg.ch;
    cfg.bmin[2] = wz - border;
    cfg.bmax[0] = wx + tw + border;
    cfg.bmax[1] = ymax + cfg.ch;
    cfg.bmax[2] = wz + tw + border;
    // The border is added on both sides: a tile of 48 cells with a border of 5 is 58 cells wide.
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;

    auto fail = [&](const char* why) {
        error = why;
        return false;
    };
    rcContext ctx(false);
    const int nverts = (int)m_soup.verts.size() / 3;
    Heightfield hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the height field");
    if (!rcRasterizeTriangles(&ctx, m_soup.verts.data(), nverts, tris.data(), areas.data(), (int)areas.size(), *hf,
                              cfg.walkableClimb))
        return fail("rasterising failed");
    for (int s : tile.solids) FillSolid(ctx, *hf, m_soup.solids[s], cfg.walkableClimb);
    // The order counts: this filter can make a span walkable again, such as a kerb, while the next
    // two only take spans away. Run last, it could bring back ledges they had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    Compact chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return fail("compact height field failed");
    // The compact field holds its own data, so the larger one is released before the memory-hungry
    // steps that follow.
    hf.reset();
    // Shrinks the walkable area by the agent's radius, so the mesh describes where an agent's
    // centre may be and paths need no further distance from walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion failed");
    // The region step grows its regions from this distance field, so it has to come first.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field failed");
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions failed");
    Contours cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours failed");
    if (cset->nconts == 0) return true;  // nothing walkable here
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh failed");
    if (pmesh->npolys == 0) return true;
    // Polygons store vertex numbers in 16 bits, and 0xffff is reserved to mean no vertex.
    if (pmesh->nverts >= 0xffff) return fail("too many vertices in one tile");
    PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh failed");

    // Area ids: Recast's walkable area is ours 0; areas of their own keep their id.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        // A polygon with no flag set would be refused by the query filter, and no agent or path
        // could use it.
        pmesh->flags[i] = 1;
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants these in world units, whereas the cfg fields of the same names count cells.
    params.walkableHeight = m_agent.height;
    params.walkableRadius = m_agent.radius;
    params.walkableClimb = m_agent.climb;
    params.tileX = tile.x;
    // Detour calls its second tile coordinate y; it runs along world z.
    params.tileY = tile.z;
    params.tileLayer = 0;
    // The polygon mesh's bounds no longer include the border, whereas cfg.bmin still does and
    // would shift the tile by the border's width.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // Adds a bounding volume tree, so that looking up the polygon near a point need not test the
    // whole tile.
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("Detour could not pack the tile");
    return true;
}

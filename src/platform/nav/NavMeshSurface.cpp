#include "platform/nav/NavMeshSurface.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/detail/NavMeshSystemImpl.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Triangle soup for Recast: world-space vertices, indices, one area per triangle.
struct Soup {
    // Boxes by their eight corners (bit 0: +x, bit 1: +y, bit 2: +z), filled
    // solid after the surfaces are rasterised.
    std::vector<std::array<Vector3, 8>> solids;
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;  // 0 = blocks, else walkable (area id + 1 until marked)
    std::vector<int> areaIds;

    int AddVertex(const Vector3& v) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
        return (int)verts.size() / 3 - 1;
    }
    void AddTriangle(int a, int b, int c, int area) {
        tris.insert(tris.end(), {a, b, c});
        areaIds.push_back(area);
    }
    Vector3 Normal(int a, int b, int c) const {
        const Vector3 va(verts[a * 3], verts[a * 3 + 1], verts[a * 3 + 2]);
        const Vector3 vb(verts[b * 3], verts[b * 3 + 1], verts[b * 3 + 2]);
        const Vector3 vc(verts[c * 3], verts[c * 3 + 1], verts[c * 3 + 2]);
        return glm::cross(vb - va, vc - va);
    }
    Vector3 Vertex(int i) const { return {verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]}; }
    // Solid faces wound so their normal points away from the centre: tops walk, bottoms do not.
    void AddOutward(int a, int b, int c, const Vector3& centre, int area) {
        const Vector3 mid = (Vertex(a) + Vertex(b) + Vertex(c)) / 3.f;
        if (glm::dot(Normal(a, b, c), mid - centre) < 0.f) std::swap(b, c);
        AddTriangle(a, b, c, area);
    }
};

const int kBoxQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

void AddCorners(Soup& s, const int (&idx)[8], int area) {
    std::array<Vector3, 8> corners;
    for (int i = 0; i < 8; ++i) corners[i] = s.Vertex(idx[i]);
    s.solids.push_back(corners);
    Vector3 centre(0.f);
    for (int i : idx) centre += s.Vertex(i) / 8.f;
    for (const auto& q : kBoxQuads) {
        s.AddOutward(idx[q[0]], idx[q[1]], idx[q[2]], centre, area);
        s.AddOutward(idx[q[0]], idx[q[2]], idx[q[3]], centre, area);
    }
}

void AddBox(Soup& s, const BoxCollider& box, int area) {
    const Transform& t = box.transform();
    const Vector3 half = box.size() * 0.5f;
    int idx[8];
    for (int i = 0; i < 8; ++i) {
        const Vector3 local = box.center() + Vector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                     i & 4 ? half.z : -half.z);
        idx[i] = s.AddVertex(t.TransformPoint(local));
    }
    AddCorners(s, idx, area);
}

void AddAabb(Soup& s, const Vector3& mn, const Vector3& mx, int area) {
    int idx[8];
    for (int i = 0; i < 8; ++i)
        idx[i] = s.AddVertex({i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z});
    AddCorners(s, idx, area);
}

void AddMesh(Soup& s, const std::vector<Vector3>& v, const std::vector<std::uint32_t>& ix, const Transform* t,
             int area) {
    const int base = (int)s.verts.size() / 3;
    for (const Vector3& p : v) s.AddVertex(t ? t->TransformPoint(p) : p);
    for (std::size_t i = 0; i + 2 < ix.size(); i += 3) {
        if (ix[i] >= v.size() || ix[i + 1] >= v.size() || ix[i + 2] >= v.size()) continue;
        int a = base + (int)ix[i], b = base + (int)ix[i + 1], c = base + (int)ix[i + 2];
        // Ground meshes walk whichever way they are wound.
        if (area != NavMeshSurface::kNotWalkable && s.Normal(a, b, c).y < 0.f) std::swap(b, c);
        s.AddTriangle(a, b, c, area);
    }
}

// Recast rasterises surfaces only, so the ground under a box (a wall, a
// raised floor) would stay walkable beneath it with the box's height as
// headroom. Each box becomes one solid span per cell it covers; its top keeps
// the area its top faces were given.
void FillSolids(rcContext& ctx, rcHeightfield& hf, const Soup& soup, int mergeThreshold) {
    const float cs = hf.cs, ch = hf.ch;
    for (const auto& c : soup.solids) {
        Vector3 centre(0.f);
        for (const Vector3& v : c) centre += v / 8.f;
        Vector3 axis[3] = {c[1] - c[0], c[2] - c[0], c[4] - c[0]};
        float half[3];
        bool flat = false;
        for (int i = 0; i < 3; ++i) {
            const float len = glm::length(axis[i]);
            flat = flat || len < 1e-4f;
            half[i] = len * 0.5f;
            axis[i] = len > 0.f ? axis[i] / len : axis[i];
        }
        if (flat) continue;
        Vector3 mn = c[0], mx = c[0];
        for (const Vector3& v : c) {
            mn = glm::min(mn, v);
            mx = glm::max(mx, v);
        }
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
                    const float sOff = glm::dot(axis[i], p - centre), d = axis[i].y;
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
                const int smax = std::clamp((int)std::ceil((hi - hf.bmin[1]) / ch), smin + 1, RC_SPAN_MAX_HEIGHT);
                rcAddSpan(&ctx, hf, x, z, (unsigned short)smin, (unsigned short)smax, RC_NULL_AREA, mergeThreshold);
            }
    }
}

template <class T, void (*F)(T*)>
struct Deleter {
    void operator()(T* p) const { F(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Deleter<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Deleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Deleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Deleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Deleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// FNV-1a over the geometry, its areas and the settings the build reads.
std::uint64_t BuildKey(const Soup& s, const rcConfig& cfg) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    };
    mix(s.verts.data(), s.verts.size() * sizeof(float));
    mix(s.tris.data(), s.tris.size() * sizeof(int));
    mix(s.areaIds.data(), s.areaIds.size() * sizeof(int));
    const float f[] = {cfg.cs, cfg.ch, cfg.walkableSlopeAngle, cfg.maxSimplificationError, cfg.detailSampleDist,
                       cfg.detailSampleMaxError};
    const int i[] = {cfg.walkableHeight, cfg.walkableClimb, cfg.walkableRadius, cfg.maxEdgeLen, cfg.minRegionArea,
                     cfg.mergeRegionArea, cfg.maxVertsPerPoly};
    mix(f, sizeof f);
    mix(i, sizeof i);
    return h;
}

}  // namespace

void NavMeshSurface::Start() {
    if (buildOnStart) BuildNavMesh();
}

bool NavMeshSurface::BuildNavMesh() {
    const auto t0 = std::chrono::steady_clock::now();
    m_lastError.clear();
    auto fail = [&](std::string why) {
        m_lastError = "nav mesh of '" + gameObject().name + "': " + why;
        Log::Warn("{}", m_lastError);
        return false;
    };
    Engine* engine = scene().engine();
    NavMeshSystem* system = engine ? engine->GetSystem<NavMeshSystem>() : nullptr;
    if (!system) return fail("no NavMeshSystem in the engine");
    if (!(agentRadius > 0.f) || !(agentHeight > 0.f) || agentClimb < 0.f || !(agentSlope > 0.f) || agentSlope >= 90.f)
        return fail("agent settings out of range (radius and height > 0, climb >= 0, slope in (0, 90))");

    // Gather geometry.
    Soup soup;
    for (Collider* c : scene().FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger()) continue;
        const std::uint32_t bit = 1u << std::clamp(c->gameObject().layer(), 0, 31);
        const bool walk = (layerMask & bit) != 0;
        const bool block = (obstacleLayerMask & bit) != 0;
        if (!walk && !block) continue;
        if (Rigidbody* rb = c->GetComponentInParent<Rigidbody>())
            if (!rb->isKinematic()) continue;  // moving bodies are not ground
        const int area = block ? kNotWalkable : 0;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            AddBox(soup, *box, area);
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            AddMesh(soup, mesh->vertices(), mesh->indices(), &mesh->transform(), area);
        } else {
            Vector3 mn, mx;
            if (c->GetWorldBounds(mn, mx)) AddAabb(soup, mn, mx, area);
        }
    }
    for (const NavMeshBuildSource& src : m_sources) AddMesh(soup, src.vertices, src.indices, nullptr, src.area);
    const int nverts = (int)soup.verts.size() / 3;
    const int ntris = (int)soup.tris.size() / 3;
    if (ntris == 0) return fail("no geometry on the chosen layers");

    const float cs = cellSize > 0.f ? cellSize : agentRadius / 3.f;
    const float ch = cellHeight > 0.f ? cellHeight : cs * 0.5f;
    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = agentSlope;
    cfg.walkableHeight = (int)std::ceil(agentHeight / ch);
    cfg.walkableClimb = (int)std::floor(agentClimb / ch);
    cfg.walkableRadius = (int)std::ceil(agentRadius / cs);
    cfg.maxEdgeLen = (int)(12.f / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = (int)std::max(0.f, minRegionArea / (cs * cs));
    cfg.mergeRegionArea = (int)(20.f / (cs * cs));
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cs * 6.f;
    cfg.detailSampleMaxError = ch;
    rcCalcBounds(soup.verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if ((long)cfg.width * cfg.height > 4000L * 4000L)
        return fail("the area is too large for cell size " + std::to_string(cs));

    // The same geometry and settings give the same mesh: reuse one baked before.
    const std::uint64_t key = BuildKey(soup, cfg);
    NavMeshSystem::Impl& impl = system->impl();
    if (const auto* baked = impl.FindBaked(key)) {
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(baked->data.size()), DT_ALLOC_PERM));
        std::memcpy(data, baked->data.data(), baked->data.size());
        std::string error;
        if (!impl.SetNavMeshData(data, static_cast<int>(baked->data.size()), error)) return fail(error);
        m_lastBuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        m_lastBuildReused = true;
        return true;
    }
    m_lastBuildReused = false;

    // Walkable triangles get the walkable area where the slope allows; obstacles none.
    soup.areas.assign(ntris, 0);
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nverts, soup.tris.data(), ntris,
                            soup.areas.data());
    for (int i = 0; i < ntris; ++i) {
        const int id = soup.areaIds[i];
        if (id == kNotWalkable)
            soup.areas[i] = RC_NULL_AREA;
        else if (soup.areas[i] == RC_WALKABLE_AREA && id >= 2)
            soup.areas[i] = (unsigned char)std::min(id, 62);  // an area of its own
    }

    Heightfield hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the height field");
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), soup.areas.data(), ntris, *hf,
                              cfg.walkableClimb))
        return fail("rasterising failed");
    FillSolids(ctx, *hf, soup, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    Compact chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return fail("compact height field failed");
    hf.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion failed");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field failed");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions failed");
    Contours cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours failed");
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh failed");
    PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh failed");
    if (pmesh->npolys == 0) return fail("nothing walkable (check layers, agent size and slope)");
    if (pmesh->nverts >= 0xffff) return fail("too many vertices for one tile");

    // Area ids: Recast's walkable area is ours 0; areas of their own keep their id.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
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
    params.walkableHeight = agentHeight;
    params.walkableRadius = agentRadius;
    params.walkableClimb = agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("Detour could not pack the mesh");
    impl.KeepBaked(key, data, size);
    std::string error;
    if (!impl.SetNavMeshData(data, size, error)) return fail(error);
    m_lastBuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return true;
}

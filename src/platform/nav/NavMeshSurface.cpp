/*
 * Bakes the scene's colliders and any added sources into the navigation mesh held by the
 * NavMeshSystem. BuildNavMesh collects world-space triangles in a NavSoup, turns the agent's sizes
 * into Recast cell counts, and hands both to a NavTileBuilder that ApplyTiles uses to update the
 * mesh. Failures leave a message in m_lastError and return false. The system must be registered in
 * the engine before a build, including the one Start may trigger.
 */
#include "platform/nav/NavMeshSurface.h"

#include <DetourNavMesh.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/detail/NavMeshSystemImpl.h"
#include "platform/nav/detail/NavTileBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

void AddBox(NavSoup& s, const BoxCollider& box, int area) {
    const Transform& t = box.transform();
    const Vector3 half = box.size() * 0.5f;
    int idx[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs of x, y and z, so corner 5 is +x, -y, +z. AddCorners gets
        // the corners in this order. Transforming each one keeps a rotated box's true shape.
        const Vector3 local = box.center() + Vector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                     i & 4 ? half.z : -half.z);
        idx[i] = s.AddVertex(t.TransformPoint(local));
    }
    s.AddCorners(idx, area);
}

void AddMesh(NavSoup& s, const std::vector<Vector3>& v, const std::vector<std::uint32_t>& ix, const Transform* t,
             int area) {
    // verts holds three floats per vertex, so 24 floats already present give base 8, and this
    // mesh's index 2 becomes 10. It must be read before the vertices are appended.
    const int base = (int)s.verts.size() / 3;
    for (const Vector3& p : v) s.AddVertex(t ? t->TransformPoint(p) : p);
    for (std::size_t i = 0; i + 2 < ix.size(); i += 3) {
        // A triangle with an index out of range is skipped and the rest of the mesh is kept.
        if (ix[i] >= v.size() || ix[i + 1] >= v.size() || ix[i + 2] >= v.size()) continue;
        int a = base + (int)ix[i], b = base + (int)ix[i + 1], c = base + (int)ix[i + 2];
        // Ground meshes walk whichever way they are wound.
        if (area != NavMeshSurface::kNotWalkable && s.Normal(a, b, c).y < 0.f) std::swap(b, c);
        s.AddTriangle(a, b, c, area);
    }
}

bool HasPolygons(const dtNavMesh& nav) {
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav.getTile(i);
        if (tile && tile->header && tile->header->polyCount > 0) return true;
    }
    return false;
}

}  // namespace

// Must use the same minimum and cell size fallback as BuildNavMesh, or it would misreport the
// tiles built there. A tileSize of 64 with cells of 0.25 gives 16.
float NavMeshSurface::tileWorldSize() const {
    return static_cast<float>(std::max(8, tileSize)) * (cellSize > 0.f ? cellSize : agentRadius / 3.f);
}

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
    // The negated comparisons also reject a NaN radius, height or slope.
    if (!(agentRadius > 0.f) || !(agentHeight > 0.f) || agentClimb < 0.f || !(agentSlope > 0.f) || agentSlope >= 90.f)
        return fail("agent settings out of range (radius and height > 0, climb >= 0, slope in (0, 90))");

    // Gather geometry.
    NavSoup soup;
    for (Collider* c : scene().FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger()) continue;
        const std::uint32_t bit = 1u << std::clamp(c->gameObject().layer(), 0, 31);
        const bool walk = (layerMask & bit) != 0;
        const bool block = (obstacleLayerMask & bit) != 0;
        if (!walk && !block) continue;
        if (Rigidbody* rb = c->GetComponentInParent<Rigidbody>())
            if (!rb->isKinematic()) continue;  // moving bodies are not ground
        // A layer in both masks counts as an obstacle.
        const int area = block ? kNotWalkable : 0;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            AddBox(soup, *box, area);
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            AddMesh(soup, mesh->vertices(), mesh->indices(), &mesh->transform(), area);
        } else {
            // Other collider shapes are baked as their world-aligned bounding box, so a round one
            // blocks or carries more than its real outline.
            Vector3 mn, mx;
            if (c->GetWorldBounds(mn, mx)) soup.AddAabb(mn, mx, area);
        }
    }
    // These sources are already in world space, carry their own area and bypass the layer masks.
    for (const NavMeshBuildSource& src : m_sources) AddMesh(soup, src.vertices, src.indices, nullptr, src.area);
    const int nverts = (int)soup.verts.size() / 3;
    const int ntris = (int)soup.tris.size() / 3;
    if (ntris == 0) return fail("no geometry on the chosen layers");

    const float cs = cellSize > 0.f ? cellSize : agentRadius / 3.f;
    const float ch = cellHeight > 0.f ? cellHeight : cs * 0.5f;
    // Recast counts in cells. Height and radius round up and climb rounds down, so rounding never
    // lets the agent through a tighter spot. With cs 0.25 and ch 0.125, height 2 is 16 cells,
    // climb 0.4 is 3 and radius 0.6 is 3.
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
    cfg.tileSize = std::max(8, tileSize);
    // Each tile needs a margin of neighbouring geometry, so that eroding by the agent's radius
    // comes out right at its edges.
    cfg.borderSize = cfg.walkableRadius + 3;
    rcCalcBounds(soup.verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The limit applies to the whole area, not one tile: at cs 0.25, 1000 by 1000 units is the
    // largest square accepted.
    if ((long)cfg.width * cfg.height > 4000L * 4000L)
        return fail("the area is too large for cell size " + std::to_string(cs));

    // Tiles on a grid fixed in the world: a tile whose geometry and settings
    // are those of a tile in the mesh stays, one baked before is copied, and
    // only the rest (where a castle or a wall now stands) is built.
    const NavTileBuilder builder(soup, cfg, {agentRadius, agentHeight, agentClimb, agentSlope});
    NavMeshSystem::Impl::TileStats stats;
    std::string error;
    const bool ok = system->impl().ApplyTiles(builder, stats, error);
    // Copied before ok is checked, so the figures also describe a failed ApplyTiles.
    m_lastTilesBuilt = stats.built;
    m_lastTilesCopied = stats.fromCache;
    m_lastTilesKept = stats.kept;
    m_lastBuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) return fail(error);
    // Tiles can exist without polygons. By now the mesh has been updated, so this failure doesn't
    // bring back the previous one.
    if (!HasPolygons(*system->impl().nav)) return fail("nothing walkable (check layers, agent size and slope)");
    return true;
}

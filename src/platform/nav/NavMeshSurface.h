#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

// Geometry another module hands to the build (world space).
struct NavMeshBuildSource {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    int area = 0;  // 0 walkable, 1 not walkable (carves), 2+ walkable areas of their own
};

// Builds the navigation mesh from the colliders of the chosen layers (boxes,
// meshes; other shapes by their bounds) and from registered sources. Colliders
// on obstacle layers carve; triggers and colliders of dynamic bodies are left
// out. The result goes to the engine's NavMeshSystem.
class NavMeshSurface : public Component {
public:
    static constexpr int kNotWalkable = 1;

    std::uint32_t layerMask = 0xFFFFFFFFu;    // walkable geometry
    std::uint32_t obstacleLayerMask = 0u;     // geometry that blocks
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float agentClimb = 0.4f;
    float agentSlope = 45.f;  // degrees
    float cellSize = 0.f;     // 0: a third of the radius
    float cellHeight = 0.f;   // 0: half the cell size
    float minRegionArea = 2.f;  // square metres; smaller islands are dropped
    int tileSize = 48;          // cells along a tile's side: what one change rebuilds at least
    bool buildOnStart = false;

    void AddSource(NavMeshBuildSource source) { m_sources.push_back(std::move(source)); }
    void ClearSources() { m_sources.clear(); }
    const std::vector<NavMeshBuildSource>& sources() const { return m_sources; }

    // Rebuilds now; false (with lastError set) when nothing walkable came out.
    bool BuildNavMesh();
    const std::string& lastError() const { return m_lastError; }
    double lastBuildSeconds() const { return m_lastBuildSeconds; }
    // The last build baked no tile: each was in the mesh already or baked
    // before from the same geometry and settings.
    bool lastBuildReused() const { return m_lastTilesBuilt == 0; }
    int lastTilesBuilt() const { return m_lastTilesBuilt; }
    int lastTilesCopied() const { return m_lastTilesCopied; }  // baked before, not in the mesh
    int lastTilesKept() const { return m_lastTilesKept; }      // unchanged in the mesh
    float tileWorldSize() const;

    void Start() override;

private:
    std::vector<NavMeshBuildSource> m_sources;
    std::string m_lastError;
    double m_lastBuildSeconds = 0;
    int m_lastTilesBuilt = 0, m_lastTilesCopied = 0, m_lastTilesKept = 0;
};

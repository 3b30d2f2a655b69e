#pragma once
// Private to the nav module: Detour types stay here.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/detail/NavTileCache.h"

class NavMeshAgent;
class NavTileBuilder;

struct NavMeshSystem::Impl {
    Impl();
    ~Impl();

    struct TileStats {
        int built = 0;      // baked now
        int fromCache = 0;  // baked before, copied
        int kept = 0;       // unchanged in the mesh
        int removed = 0;    // taken out (changed or gone)
    };
    // Makes the mesh the builder's tiles. On the same tile grid the mesh is
    // edited in place: only tiles whose key changed are swapped, and the
    // crowd keeps its agents (those now off the mesh snap back to it, every
    // one plans its path again). Otherwise a new mesh takes the crowd.
    bool ApplyTiles(const NavTileBuilder& builder, TileStats& stats, std::string& error);

    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    // Places an agent in the crowd at pos (snapped to the mesh); false when off the mesh.
    bool Insert(NavMeshAgent& a, const Vector3& pos);
    void Extract(NavMeshAgent& a);
    dtCrowdAgentParams Params(const NavMeshAgent& a) const;
    bool Nearest(const Vector3& p, const float* extents, dtPolyRef& ref, Vector3& out) const;
    // slide: a target near the last one may move the end of the current path.
    bool RequestTarget(NavMeshAgent& a, bool slide = true);
    // Moves the end of the agent's current path to a nearby target; false when
    // a new path has to be planned instead.
    bool SlideTarget(int index, const float* target);
    static constexpr float kSlideDistance = 3.f;

    NavTileCache bakedTiles;
    // The key of each tile place in the mesh (empty places too), and the grid.
    std::map<std::pair<int, int>, std::uint64_t> tileKeys;
    dtNavMeshParams meshParams{};

    void InstallMesh(dtNavMesh* newNav);
    bool AddTile(dtNavMesh& mesh, const NavTileBuilder& builder, int index, TileStats& stats, std::string& error);
    void DropMesh();

    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    std::array<NavMeshAgent*, NavMeshSystem::kMaxAgents> slots{};
    std::vector<NavMeshAgent*> agents;  // every registered agent, in the crowd or waiting for a mesh
};

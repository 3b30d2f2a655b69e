#pragma once
// Private to the nav module: Detour types stay here.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/nav/NavMeshSystem.h"

class NavMeshAgent;

struct NavMeshSystem::Impl {
    Impl();
    ~Impl();

    // Takes ownership of Detour nav mesh data (dtAlloc'ed) and moves the crowd onto it.
    bool SetNavMeshData(unsigned char* data, int size, std::string& error);

    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    // Places an agent in the crowd at pos (snapped to the mesh); false when off the mesh.
    bool Insert(NavMeshAgent& a, const Vector3& pos);
    void Extract(NavMeshAgent& a);
    dtCrowdAgentParams Params(const NavMeshAgent& a) const;
    bool Nearest(const Vector3& p, const float* extents, dtPolyRef& ref, Vector3& out) const;
    bool RequestTarget(NavMeshAgent& a);
    // Moves the end of the agent's current path to a nearby target; false when
    // a new path has to be planned instead.
    bool SlideTarget(int index, const float* target);
    static constexpr float kSlideDistance = 3.f;

    // Meshes built before, by a hash of everything their build read: a surface
    // built again from the same geometry and settings (a scene reload) takes a
    // copy instead of baking again. The most recent few are kept.
    static constexpr size_t kBakedKept = 8;
    struct Baked {
        std::uint64_t key;
        std::vector<unsigned char> data;
    };
    std::deque<Baked> baked;
    const Baked* FindBaked(std::uint64_t key);
    void KeepBaked(std::uint64_t key, const unsigned char* data, int size);

    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    std::array<NavMeshAgent*, NavMeshSystem::kMaxAgents> slots{};
    std::vector<NavMeshAgent*> agents;  // every registered agent, in the crowd or waiting for a mesh
};

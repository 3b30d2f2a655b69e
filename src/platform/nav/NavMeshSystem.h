#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

class NavMeshAgent;
class NavMeshSurface;

struct NavMeshHit {
    Vector3 position{0.f};
    float distance = 0.f;
    int area = 0;
    bool hit = false;
};

enum class NavMeshPathStatus : std::uint8_t { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    float Length() const;
};

// The mesh as triangles: three indices per triangle, one area per triangle.
struct NavMeshTriangulation {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<int> areas;
};

// Owns the navigation mesh that the last built NavMeshSurface made, the
// queries on it, and one crowd that moves every enabled NavMeshAgent (at most
// kMaxAgents, in a pool allocated once). The crowd steps before each frame's
// Update by the frame's game time.
class NavMeshSystem : public EngineSystem {
public:
    static constexpr int kMaxAgents = 256;
    static constexpr int kAllAreas = -1;

    NavMeshSystem();
    ~NavMeshSystem() override;
    NavMeshSystem(const NavMeshSystem&) = delete;
    NavMeshSystem& operator=(const NavMeshSystem&) = delete;

    int order() const override { return -50; }
    void OnInput() override;
    // The mesh belongs to the scene: a load drops it until a surface builds again.
    void OnSceneUnloading() override;
    // Moves the crowd by dt seconds and places the agents' objects (OnInput calls it).
    void UpdateAgents(float dt);

    bool hasNavMesh() const;
    // The nearest point of the mesh within maxDistance of source.
    bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask = kAllAreas) const;
    // Corners of the shortest path; false when there is no path at all.
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const;
    NavMeshTriangulation CalculateTriangulation() const;
    int agentCount() const;

    // Tiles of the walkable surface baked before are kept by the key of what
    // their build read; with a file (next to the store) they outlast the run,
    // so a level played again, or the same environment under another level,
    // is not baked again. Read at once; an empty path keeps them in memory.
    void SetBakedTilesFile(const std::string& path);
    int bakedTileCount() const;

    // Module use.
    struct Impl;
    Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

#pragma once
#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMeshSystem.h"

enum class ObstacleAvoidanceType : std::uint8_t {
    NoObstacleAvoidance,
    LowQualityObstacleAvoidance,
    MedQualityObstacleAvoidance,
    GoodQualityObstacleAvoidance,
    HighQualityObstacleAvoidance,
};

// An agent of the shared crowd. While enabled it owns its object's position
// (and turns it toward where it walks); disabled, it leaves the crowd and its
// object stays where it is. Moving the object by hand teleports the agent.
class NavMeshAgent : public Component {
public:
    ~NavMeshAgent() override;

    float speed() const { return m_speed; }
    void SetSpeed(float s);
    // Metres per second squared; the largest finite float reaches full speed at once.
    float acceleration() const { return m_acceleration; }
    void SetAcceleration(float a);
    // Degrees per second.
    float angularSpeed() const { return m_angularSpeed; }
    void SetAngularSpeed(float a) { m_angularSpeed = a; }
    float stoppingDistance() const { return m_stoppingDistance; }
    void SetStoppingDistance(float d) { m_stoppingDistance = d < 0.f ? 0.f : d; }
    float radius() const { return m_radius; }
    void SetRadius(float r);
    float height() const { return m_height; }
    void SetHeight(float h);
    // Height of the object's origin above the mesh.
    float baseOffset() const { return m_baseOffset; }
    void SetBaseOffset(float o) { m_baseOffset = o; }
    ObstacleAvoidanceType obstacleAvoidanceType() const { return m_avoidance; }
    void SetObstacleAvoidanceType(ObstacleAvoidanceType t);
    bool updatePosition() const { return m_updatePosition; }
    void SetUpdatePosition(bool on) { m_updatePosition = on; }
    bool updateRotation() const { return m_updateRotation; }
    void SetUpdateRotation(bool on) { m_updateRotation = on; }

    // False when the agent is off the mesh or the point has no mesh nearby.
    bool SetDestination(const Vector3& target);
    const Vector3& destination() const { return m_destination; }
    bool isStopped() const { return m_isStopped; }
    void SetIsStopped(bool stopped);
    void ResetPath();
    // Places the agent (and its object) at the nearest mesh point; clears the path.
    bool Warp(const Vector3& position);

    bool isOnNavMesh() const;
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    // Along the path; infinity while unknown.
    float remainingDistance() const;
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    // Where the crowd has the agent (also when updatePosition is off).
    Vector3 nextPosition() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshSystem;
    friend struct NavMeshSystemAccess;
    NavMeshSystem* m_system = nullptr;
    int m_index = -1;       // crowd slot, -1 = not in the crowd
    bool m_registered = false;
    bool m_hasDestination = false;
    bool m_arrived = false;
    bool m_isStopped = false;
    bool m_updatePosition = true;
    bool m_updateRotation = true;
    unsigned m_version = 0;
    Vector3 m_destination{0.f};
    float m_speed = 3.5f;
    float m_acceleration = 8.f;
    float m_angularSpeed = 120.f;
    float m_stoppingDistance = 0.f;
    float m_radius = 0.5f;
    float m_height = 2.f;
    float m_baseOffset = 0.f;
    ObstacleAvoidanceType m_avoidance = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
};

#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ray.h"
#include "platform/physics/RaycastHit.h"

class Collider;
class Rigidbody;
class ConfigurableJoint;

// The rigid-body world. Each fixed step: push moved kinematic bodies and
// static colliders, step the simulation once by the fixed step, write dynamic
// bodies back to their transforms, then deliver trigger and collision events.
// Components find it as engine()->GetSystem<PhysicsWorld>(); Physics:: calls
// reach the most recently created one.
class PhysicsWorld : public EngineSystem {
public:
    static constexpr int kLayerCount = 32;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int order() const override { return -100; }
    void OnFixedStep(float dt) override;
    // One step of dt seconds (OnFixedStep calls it).
    void Step(float dt);

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);

    // Layer collision matrix: every pair meets unless told otherwise.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // Layers that layer meets.
    std::uint32_t LayerCollisionMask(int layer) const;
    // Two colliders that never meet (both ways), e.g. the parts of one limb.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    // Whether queries report triggers by default.
    bool queriesHitTriggers = true;

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                 std::uint32_t layerMask = LayerMask::kEverything,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                 std::uint32_t layerMask = LayerMask::kEverything,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    // Every collider on the ray (one hit each), nearest first. Returns the count.
    int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                   float maxDistance = kInfinity, std::uint32_t layerMask = LayerMask::kEverything,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; colliders it starts inside are not reported.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = kInfinity, std::uint32_t layerMask = LayerMask::kEverything,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching the sphere, in a stable order. Returns the count.
    int OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& out,
                      std::uint32_t layerMask = LayerMask::kEverything,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Applies pending changes of components and transforms now (queries and
    // steps do it by themselves).
    void SyncTransforms();

    struct Stats {
        int bodies = 0;            // rigid bodies in the simulation
        int kinematicBodies = 0;   // of them, kinematic
        int awakeBodies = 0;       // of them, dynamic and not asleep
        int staticColliders = 0;
        int triggers = 0;
        int joints = 0;
        int touchingPairs = 0;     // after the last step
        double syncSeconds = 0;    // last step: transforms in
        double simulateSeconds = 0;
        double writeBackSeconds = 0;
        double contactSeconds = 0; // contact pairs to events (without the callbacks)
        double deliverSeconds = 0; // the callbacks
    };
    const Stats& stats() const;

    // Most recent world (what Physics:: uses), or none.
    static PhysicsWorld* current();

    // Module use: the opaque state the components work on.
    struct Impl;
    Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// Static shorthands on the current world; all report nothing without one.
namespace Physics {
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
             float maxDistance = PhysicsWorld::kInfinity, std::uint32_t layerMask = LayerMask::kEverything,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = PhysicsWorld::kInfinity,
             std::uint32_t layerMask = LayerMask::kEverything,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
               float maxDistance = PhysicsWorld::kInfinity, std::uint32_t layerMask = LayerMask::kEverything);
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance = PhysicsWorld::kInfinity, std::uint32_t layerMask = LayerMask::kEverything);
int OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& out,
                  std::uint32_t layerMask = LayerMask::kEverything);
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
}  // namespace Physics

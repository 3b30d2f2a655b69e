#pragma once
// Private to the physics module: Bullet types live here, never in public headers.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

class Collider;
class Rigidbody;
class ConfigurableJoint;
class GameObject;
class Transform;

namespace physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

template <class V>
void EraseValue(V& v, int x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// What a Bullet collision object stands for (its user index).
enum ObjectKind : int { kNone = 0, kBodyObject = 1, kColliderObject = 2 };

// Kinematic bodies keep this much room around their bounds in the broadphase,
// so that a body moving a few centimetres per step (a walking limb) updates
// the broadphase every few steps rather than every step.
constexpr float kKinematicAabbMargin = 0.1f;

// Bullet's world, with kinematic bodies left to PhysicsWorld: it sets their
// velocities from the move of each step and their broadphase bounds with a
// margin, so the step itself need not visit them.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void saveKinematicState(btScalar) override {}
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!o->isActive()) continue;
            if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY && o->isKinematicObject()) continue;
            updateSingleAabb(o);
        }
    }
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    struct ColliderRec {
        Collider* c = nullptr;
        std::uint32_t serial = 0;  // 0 = free slot
        int body = -1;             // owning body slot, -1 = static
        int childIndex = -1;       // in the body's compound
        bool dirty = false;
        bool trigger = false;      // as built
        bool built = false;
        bool ignored = false;      // left out (mesh under a dynamic body)
        bool onBodyObject = false;  // on its body's own object (moves with it)
        // Its group of colliders linked by ignored pairs (the parts of one
        // body), named by the smallest member, and its partners: colliders of
        // two groups always meet.
        const Collider* ignoreGroup = nullptr;
        const std::vector<const Collider*>* ignorePartners = nullptr;
        int layer = 0;
        unsigned version = 0;
        Transform* parent = nullptr;  // to notice reparenting
        btTransform offset = btTransform::getIdentity();  // body colliders: pose relative to the body frame
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btTriangleIndexVertexArray> meshArray;
        std::vector<float> meshVerts;
        std::vector<int> meshIndices;
        std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
    };

    struct BodyRec {
        // What every step reads and writes comes first, so that a moving
        // kinematic body costs few cache lines.
        Rigidbody* rb = nullptr;
        Transform* xf = nullptr;  // rb's transform
        std::unique_ptr<btRigidBody> body;
        std::uint32_t serial = 0;
        bool dirty = false;
        bool inWorld = false;
        bool kinematic = false;  // as built
        bool hasMove = false;
        bool hasMoveRot = false;
        // Kinematic bodies: whether the pose changed since the last step.
        bool kinMoved = false;
        bool kinVelocity = false;  // its velocities are not zero
        bool kinBox = false;       // kinBoxMin/Max are the broadphase's bounds
        unsigned version = 0;
        Vector3 com{0.f};  // centre of mass in the object's frame (world units)
        Vector3 movePos{0.f};
        Quaternion moveRot{1.f, 0.f, 0.f, 0.f};
        Quaternion kinRot{1.f, 0.f, 0.f, 0.f};  // rotation of the body frame now
        Quaternion kinPrevRot{1.f, 0.f, 0.f, 0.f};  // and at the last step
        btVector3 kinPrevPos{0, 0, 0};
        btVector3 kinBoxMin{0, 0, 0}, kinBoxMax{0, 0, 0};
        btVector3 localCenter{0, 0, 0}, localHalfExtents{0, 0, 0};  // usedShape's bounds in the body frame
        btCollisionShape* usedShape = nullptr;
        std::unique_ptr<btCompoundShape> compound;
        btVector3 prevLinVel{0, 0, 0};
        btVector3 prevAngVel{0, 0, 0};
        btVector3 localInertia{0, 0, 0};
        int depth = 0;
        unsigned frameVersion = 0;
        std::vector<int> solids;    // collider slots
        std::vector<int> triggers;  // collider slots
        std::vector<int> joints;    // joint slots that use this body
        std::vector<int> childColliders;  // colliders of the simulated shape, by child index
        std::unique_ptr<btCollisionShape> empty;
    };

    struct JointRec {
        ConfigurableJoint* j = nullptr;
        std::uint32_t serial = 0;
        bool dirty = false;
        bool paramsDirty = false;
        bool hasRest = false;
        bool limitedForce = false;
        int bodyA = -1, bodyB = -1;
        unsigned frameVersionA = 0, frameVersionB = 0;
        const Rigidbody* restConnected = nullptr;
        btTransform restB = btTransform::getIdentity();  // connected frame in the connected object's frame (or world)
        // Angular drives as applied: which axes spring, and the range their targets are kept in.
        bool springOn[3] = {false, false, false};
        float targetLow[3] = {0, 0, 0}, targetHigh[3] = {0, 0, 0};
        std::unique_ptr<btGeneric6DofSpring2Constraint> c;
    };

    struct Pair {
        std::uint64_t key;  // serials, smaller first
        int a, b;           // collider slots in key order
        float minDistance;
        btPersistentManifold* manifold;
        bool swapped;  // manifold body0 is b
        bool trigger;
    };

    enum class EventType : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        EventType type;
        int a, b;
        std::uint32_t serialA, serialB;
        int contactCount;
        Vector3 points[Collision::kMaxContacts];
        float separations[Collision::kMaxContacts];
        Vector3 normalOnA;  // from b towards a
        Vector3 relativeVelocity;  // of a relative to b
        Vector3 impulseOnA;
    };

    // Registration from components.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddJoint(ConfigurableJoint& j);
    void RemoveJoint(ConfigurableJoint& j);
    void MarkColliderDirty(int slot);
    void MarkBodyDirty(int slot);
    void MarkJointDirty(int slot, bool rebuild);

    // Builds what changed. Cheap when nothing did.
    void Flush();
    btRigidBody* BuiltBody(int slot);
    BodyRec* Body(int slot) { return slot >= 0 && slot < (int)bodies.size() && bodies[slot].serial ? &bodies[slot] : nullptr; }

    void Step(float dt);
    void PushTransforms(bool stepping);
    void RefreshStepColliders();
    // Kinematic bodies: a new pose (rot is the body frame's rotation), a
    // teleport (no speed from it), and the velocities of the step.
    void MoveKinematic(BodyRec& b, const btTransform& frame, const Quaternion& rot);
    void TeleportKinematic(BodyRec& b);
    void KinematicVelocities(BodyRec& b, float dt);
    void UpdateKinematicAabb(BodyRec& b);
    void WriteBack();
    void ExtractContacts();
    void Deliver();

    // Pose helpers.
    btTransform BodyFrameFromObject(const BodyRec& b) const;
    void SetObjectFromBody(BodyRec& b);
    void SetObjectPose(BodyRec& b, const Vector3& position, const Quaternion& rotation);
    btTransform ColliderWorld(const ColliderRec& r) const;
    btTransform ColliderOffsetInBody(const ColliderRec& r, const BodyRec& b) const;

    std::unique_ptr<btCollisionShape> BuildShape(ColliderRec& r, Vector3* centreLocal, float* volume);
    void BuildCollider(int slot);
    void UnbuildCollider(int slot);
    void BuildBody(int slot);
    void RemoveBodyFromWorld(BodyRec& b);
    void AddBodyToWorld(BodyRec& b);
    void BuildJoint(int slot);
    void UnbuildJoint(int slot);
    void ApplyJointParams(JointRec& jr);
    void ApplyJointTarget(JointRec& jr);
    void UpdateLimitedDrives(JointRec& jr);
    int ResolveOwner(const Collider& c) const;
    void RefreshFilter(btCollisionObject* o);
    void ApplyFilter(btCollisionObject* o, int& group, int& mask) const;

    // Collision object → collider slot, taking compound children into account.
    int ColliderOf(const btCollisionObject* o, int childIndex) const;
    bool PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const;
    bool Ignored(const Collider* a, const Collider* b) const;
    bool Ignored(const ColliderRec& a, const ColliderRec& b) const;

    void Deliver(GameObject* target, GameObject* also, EventType type, Collider& other, Collision* collision);

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::DynamicsWorld world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::uint32_t layerMasks[kLayerCount];
    // Pairs that never meet (IgnoreCollision), as each collider's partners
    // (sorted): a collider going away drops only its own pairs.
    std::unordered_map<const Collider*, std::vector<const Collider*>> ignores;
    // Colliders whose partners changed since their records' groups were
    // found; until then the filter looks the pairs up.
    std::vector<const Collider*> ignoresChanged;
    void AddIgnore(const Collider* a, const Collider* b);
    void RemoveIgnore(const Collider* a, const Collider* b);
    void ForgetIgnores(const Collider* c);
    void RefreshIgnoreGroups();
    std::unordered_set<Collider*> known;  // colliders that point at this world

    std::vector<ColliderRec> colliders;
    std::vector<BodyRec> bodies;
    std::vector<JointRec> joints;
    std::vector<int> freeColliders, freeBodies, freeJoints;
    std::vector<int> dirtyColliders, dirtyBodies, dirtyJoints;
    std::vector<int> bodyOrder;  // live bodies, parents before children
    // Built colliders that need a look every step: those not on their body's
    // own object, and triggers that follow a body.
    std::vector<int> stepColliders;
    bool stepCollidersDirty = true;
    unsigned seenLayerChanges = ~0u;
    bool orderDirty = false;
    bool anyDirty = false;
    bool anyLimitedJoint = false;
    std::uint32_t nextSerial = 1;
    float lastDt = 0.02f;

    // Shapes of removed colliders, freed once the bodies that used them are rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> graveyardShapes;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> graveyardMeshes;
    std::vector<std::vector<float>> graveyardVerts;
    std::vector<std::vector<int>> graveyardIndices;
    std::vector<Pair> prevPairs, curPairs, nextPairs;
    std::vector<Event> events;
    std::vector<Collider*> scratchColliders;
    Stats stats;
    bool delivering = false;
    // Write-back: the last parent's inverse pose (valid within one pass).
    const Transform* writeParent = nullptr;
    unsigned writeParentVersion = 0;
    Matrix4x4 writeParentInverse{1.f};
    Quaternion writeParentInverseRotation{1.f, 0.f, 0.f, 0.f};
};

#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PhysicsWorld;

enum class ForceMode : std::uint8_t {
    Force,           // mass-dependent, over the step
    Impulse,         // mass-dependent, at once
    Acceleration,    // mass-independent, over the step
    VelocityChange,  // mass-independent, at once
};

// Freeze flags; position freezes are on world axes, rotation freezes on world axes too.
enum RigidbodyConstraints : std::uint32_t {
    RigidbodyConstraintsNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
inline RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint32_t(a) & std::uint32_t(b));
}
inline RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return RigidbodyConstraints(~std::uint32_t(a) & 126u);
}

enum class CollisionDetectionMode : std::uint8_t { Discrete, Continuous };

// A simulated body. Its colliders are those on its object and on child objects
// that have no nearer Rigidbody. Dynamic bodies write their pose to the
// transform after each step; kinematic ones follow their transform (or
// MovePosition/MoveRotation) and push dynamic bodies.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return m_mass; }
    void SetMass(float mass);
    bool isKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    RigidbodyConstraints constraints() const { return m_constraints; }
    void SetConstraints(RigidbodyConstraints c);
    // Linear and angular drag, per second: v *= 1 / (1 + drag * dt) each step.
    float drag() const { return m_drag; }
    void SetDrag(float d);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float d);
    // Radians per second.
    float maxAngularVelocity() const { return m_maxAngularVelocity; }
    void SetMaxAngularVelocity(float w) { m_maxAngularVelocity = w; }
    CollisionDetectionMode collisionDetectionMode() const { return m_ccd; }
    void SetCollisionDetectionMode(CollisionDetectionMode m);
    // Off: the body moves but its colliders meet nothing.
    bool detectCollisions() const { return m_detectCollisions; }
    void SetDetectCollisions(bool on);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // Radians per second, world space.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Pose of the body's object as the simulation sees it.
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body (and its transform).
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 worldCenterOfMass() const;

    // Kinematic bodies move there during the next step, pushing what is in the
    // way; dynamic bodies are teleported.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);
    // Both at once (what animated kinematic bodies do every step).
    void MovePositionAndRotation(const Vector3& p, const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    // Force falls off linearly from full at the centre to none at radius
    // (measured to the closest point of the body's colliders); the push
    // direction is lifted by upwardsModifier (the centre is taken that far lower).
    void AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_world = nullptr;
    int m_slot = -1;
    float m_mass = 1.f;
    float m_drag = 0.f;
    float m_angularDrag = 0.05f;
    float m_maxAngularVelocity = 7.f;
    RigidbodyConstraints m_constraints = RigidbodyConstraintsNone;
    CollisionDetectionMode m_ccd = CollisionDetectionMode::Discrete;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    bool m_detectCollisions = true;
};

#pragma once
#include "platform/core/Math.h"

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point of contact between two colliders, seen from the receiver.
struct ContactPoint {
    Vector3 point{0.f};
    Vector3 normal{0.f, 1.f, 0.f};  // points from the other collider towards this one
    float separation = 0.f;         // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Exit receive. Valid only during the callback.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, or none when static
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vector3 relativeVelocity{0.f};  // of the two objects at the contact, before the step
    Vector3 impulse{0.f};           // total impulse the solver applied on this contact
    ContactPoint contacts[kMaxContacts];
    int contactCount = 0;

    const ContactPoint& GetContact(int i) const { return contacts[i]; }
};

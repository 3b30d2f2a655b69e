/*
 * Connects the Rigidbody component to a Bullet body held in a slot of the physics world. Settings
 * are kept in members, so they can be changed while no body is built; setters then either alter
 * the live body at once or mark it for a rebuild. Forces and velocities go straight to the live
 * body and are dropped if there is none. Poses need a conversion throughout, since Bullet places a
 * body at its centre of mass and the transform does not. The Set calls teleport, while the Move
 * calls leave a target in the body's record.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

using namespace physics_detail;

namespace {
// The gate used before touching Bullet state: null without a world or slot, or when BuiltBody
// yields no body.
btRigidBody* Built(PhysicsWorld* w, int slot) { return w && slot >= 0 ? w->impl().BuiltBody(slot) : nullptr; }
}  // namespace

Rigidbody::~Rigidbody() {
    if (m_world && m_slot >= 0) m_world->impl().RemoveBody(*this);
}

// Without an engine or a physics world the component stays unregistered, and its methods use their
// no-body paths.
void Rigidbody::OnEnable() {
    Engine* e = scene().engine();
    PhysicsWorld* w = e ? e->GetSystem<PhysicsWorld>() : nullptr;
    if (w) w->impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_world && m_slot >= 0) m_world->impl().RemoveBody(*this);
}

// Settings that need the body rebuilt (shape, flags, filters) go through this.
#define INK_REBUILD()                                                  \
    do {                                                               \
        if (m_world && m_slot >= 0) m_world->impl().MarkBodyDirty(m_slot); \
    } while (0)

void Rigidbody::SetMass(float mass) {
    // Zero, negative, NaN and infinite masses all become 1e-4. Bullet treats a mass of 0 as
    // immovable, so it must not reach a dynamic body.
    if (!(mass > 0.f) || !std::isfinite(mass)) mass = 1e-4f;
    m_mass = mass;
    if (btRigidBody* b = Built(m_world, m_slot)) {
        // The new mass is already stored in m_mass; the live kinematic body is left as it is.
        if (m_isKinematic) return;
        btVector3 inertia(0, 0, 0);
        b->getCollisionShape()->calculateLocalInertia(mass, inertia);
        b->setMassProps(mass, inertia);
        // setMassProps changes the local inertia only; without this the world-space tensor would
        // stay at the old value until Bullet next refreshes it.
        b->updateInertiaTensor();
        // The record holds its own copy of the inertia, which has to match the body's.
        m_world->impl().bodies[m_slot].localInertia = inertia;
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == m_isKinematic) return;
    // Stored before the rebuild is requested, so the rebuild can see the new value.
    m_isKinematic = kinematic;
    INK_REBUILD();
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == m_useGravity) return;
    m_useGravity = use;
    if (btRigidBody* b = Built(m_world, m_slot)) {
        // The flag makes Bullet leave this body out when world gravity is assigned later;
        // setGravity below changes the value in force now.
        if (use)
            b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(use ? m_world->impl().world.getGravity() : btVector3(0, 0, 0));
        // A sleeping body would otherwise hang in place after gravity is switched on.
        b->activate(true);
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    m_constraints = c;
    if (btRigidBody* b = Built(m_world, m_slot)) {
        // A factor of 0 blocks an axis and 1 frees it. FreezePositionY gives (1,0,1), so a
        // velocity of (3,-5,2) becomes (3,0,2) below.
        b->setLinearFactor(btVector3((c & FreezePositionX) ? 0.f : 1.f, (c & FreezePositionY) ? 0.f : 1.f,
                                     (c & FreezePositionZ) ? 0.f : 1.f));
        b->setAngularFactor(btVector3((c & FreezeRotationX) ? 0.f : 1.f, (c & FreezeRotationY) ? 0.f : 1.f,
                                      (c & FreezeRotationZ) ? 0.f : 1.f));
        // Frozen axes stop at once.
        b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
        b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
        b->activate(true);
    }
}

void Rigidbody::SetDrag(float d) {
    // Negative drag becomes 0, and so does NaN, because std::max returns its first argument when
    // the comparison fails.
    m_drag = std::max(0.f, d);
    INK_REBUILD();
}

void Rigidbody::SetAngularDrag(float d) {
    m_angularDrag = std::max(0.f, d);
    INK_REBUILD();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
    m_ccd = m;
    INK_REBUILD();
}

void Rigidbody::SetDetectCollisions(bool on) {
    if (on == m_detectCollisions) return;
    m_detectCollisions = on;
    INK_REBUILD();
}

Vector3 Rigidbody::velocity() const {
    btRigidBody* b = Built(m_world, m_slot);
    return b ? FromBt(b->getLinearVelocity()) : Vector3(0.f);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (btRigidBody* b = Built(m_world, m_slot)) {
        if (m_isKinematic) return;
        // Multiplying by the factor keeps frozen axes at zero even when the caller asks for motion
        // along them.
        b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
        b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    btRigidBody* b = Built(m_world, m_slot);
    return b ? FromBt(b->getAngularVelocity()) : Vector3(0.f);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (btRigidBody* b = Built(m_world, m_slot)) {
        if (m_isKinematic) return;
        btVector3 v = ToBt(w) * b->getAngularFactor();
        // Shortens the vector without turning it: a limit of 7 scales (0,14,0) by 0.5 to (0,7,0).
        // A negative limit means no limit.
        if (m_maxAngularVelocity >= 0.f && v.length() > m_maxAngularVelocity) v *= m_maxAngularVelocity / v.length();
        b->setAngularVelocity(v);
        b->activate(true);
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    btRigidBody* b = Built(m_world, m_slot);
    if (!b) return Vector3(0.f);
    // Bullet wants the offset from the centre of mass in world axes and returns linear velocity
    // plus spin cross offset. Spin (0,1,0) at offset (2,0,0) adds (0,0,-2).
    return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

Vector3 Rigidbody::position() const {
    btRigidBody* b = Built(m_world, m_slot);
    if (!b) return transform().position();
    const auto& rec = m_world->impl().bodies[m_slot];
    // A pending move is reported as if it had already happened, so code that reads the position
    // after MovePosition sees the target.
    if (rec.hasMove) return rec.movePos;
    const btTransform& t = b->getWorldTransform();
    // Removes the rotated centre-of-mass offset. With com (0,1,0), no rotation and a Bullet origin
    // of (0,5,0), the position is (0,4,0).
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * rec.com;
}

Quaternion Rigidbody::rotation() const {
    btRigidBody* b = Built(m_world, m_slot);
    if (!b) return transform().rotation();
    const auto& rec = m_world->impl().bodies[m_slot];
    if (rec.hasMoveRot) return rec.moveRot;
    return glm::normalize(FromBt(b->getWorldTransform().getRotation()));
}

namespace {
// After a pose was set on the built body.
void Teleported(PhysicsWorld::Impl& im, PhysicsWorld::Impl::BodyRec& rec, const Transform& t, const Quaternion& q) {
    // Must run after the transform was written, so that the recorded version is the one belonging
    // to this pose.
    rec.version = t.version();
    if (rec.kinematic) {
        // No speed from a teleport; the broadphase follows at once.
        rec.kinRot = q;
        im.TeleportKinematic(rec);
        im.UpdateKinematicAabb(rec);
    } else {
        // Refreshes the broadphase box now, so a query made before the next step finds the body at
        // its new place. The velocity of a dynamic body is kept.
        im.world.updateSingleAabb(rec.body.get());
        rec.body->activate(true);
    }
}
}  // namespace

void Rigidbody::SetPosition(const Vector3& p) {
    transform().SetPosition(p);
    if (btRigidBody* b = Built(m_world, m_slot)) {
        auto& rec = m_world->impl().bodies[m_slot];
        const Quaternion q = transform().rotation();
        // The reverse of position(): the rotated offset is added to get Bullet's origin.
        const btTransform t = ToBt(p + q * rec.com, q);
        b->setWorldTransform(t);
        // Set along with the world transform so that Bullet does not interpolate from the old
        // pose.
        b->setInterpolationWorldTransform(t);
        Teleported(m_world->impl(), rec, transform(), q);
    }
}

void Rigidbody::SetRotation(const Quaternion& q) {
    transform().SetRotation(q);
    if (btRigidBody* b = Built(m_world, m_slot)) {
        auto& rec = m_world->impl().bodies[m_slot];
        // The turn is about the transform's position, so the centre of mass swings round it. With
        // com (0,1,0), half a turn about x moves the centre from 1 above to 1 below.
        const btTransform t = ToBt(transform().position() + q * rec.com, q);
        b->setWorldTransform(t);
        b->setInterpolationWorldTransform(t);
        Teleported(m_world->impl(), rec, transform(), q);
    }
}

Vector3 Rigidbody::worldCenterOfMass() const {
    btRigidBody* b = Built(m_world, m_slot);
    return b ? FromBt(b->getCenterOfMassPosition()) : transform().position();
}

// With a built body this stores a target and leaves both body and transform alone; a later call
// replaces the target. Without one the transform moves at once.
void Rigidbody::MovePosition(const Vector3& p) {
    if (!Built(m_world, m_slot)) {
        transform().SetPosition(p);
        return;
    }
    auto& rec = m_world->impl().bodies[m_slot];
    rec.movePos = p;
    rec.hasMove = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!Built(m_world, m_slot)) {
        transform().SetRotation(q);
        return;
    }
    auto& rec = m_world->impl().bodies[m_slot];
    rec.moveRot = glm::normalize(q);
    rec.hasMoveRot = true;
}

void Rigidbody::MovePositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (!Built(m_world, m_slot)) {
        transform().SetPositionAndRotation(p, q);
        return;
    }
    auto& rec = m_world->impl().bodies[m_slot];
    rec.movePos = p;
    rec.moveRot = glm::normalize(q);
    rec.hasMove = rec.hasMoveRot = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* b = Built(m_world, m_slot);
    // A single NaN or infinite component would spread through the body's velocity and pose, so
    // such input is dropped.
    if (!b || m_isKinematic || !Finite(force)) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        // Bullet divides by mass, so multiplying first cancels it. For mass 2 and input 10, Force
        // accelerates by 5 and Acceleration by 10; Impulse adds a speed of 5 and VelocityChange
        // adds 10.
        case ForceMode::Acceleration: b->applyCentralForce(f * m_mass); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(f * m_mass); break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Turns a force given in body axes into world axes, using the target rotation if a
    // MoveRotation is pending.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* b = Built(m_world, m_slot);
    if (!b || m_isKinematic || !Finite(torque)) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-independent: scale by the inertia so the angular change is torque itself.
            const btMatrix3x3& invI = b->getInvInertiaTensorWorld();
            const btVector3 w = t * b->getAngularFactor();
            // With an inertia of 4 about y, a request of (0,3,0) becomes a torque of 12, which
            // Bullet divides back to 3. A tensor that cannot be inverted gives no torque.
            const btVector3 tau = invI.determinant() != 0 ? invI.inverse() * w : btVector3(0, 0, 0);
            if (mode == ForceMode::Acceleration)
                b->applyTorque(tau);
            else
                b->applyTorqueImpulse(tau);
            break;
        }
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    btRigidBody* b = Built(m_world, m_slot);
    if (!b || m_isKinematic || !Finite(force) || !Finite(worldPoint)) return;
    const btVector3 f = ToBt(force);
    // The lever arm starts at the centre of mass. Force (0,0,10) at arm (1,0,0) pushes the body
    // and also adds a torque of (0,-10,0).
    const btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b->applyForce(f, rel); break;
        case ForceMode::Impulse: b->applyImpulse(f, rel); break;
        case ForceMode::Acceleration: b->applyForce(f * m_mass, rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(f * m_mass, rel); break;
    }
    b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    btRigidBody* b = Built(m_world, m_slot);
    if (!b || m_isKinematic || !std::isfinite(force) || !Finite(centre)) return;
    btVector3 mn, mx;
    b->getAabb(mn, mx);
    // Distance is measured to the nearest point of the bounding box, so a blast centred inside the
    // box has distance 0 and full strength.
    const Vector3 closest = glm::clamp(centre, FromBt(mn), FromBt(mx));
    const float dist = glm::length(closest - centre);
    if (radius > 0.f && dist > radius) return;
    // Falls linearly to zero at the radius: distance 4 of radius 10 leaves 0.6, so a force of 500
    // acts as 300. A radius of zero or less means unlimited reach without falloff.
    const float falloff = radius > 0.f ? 1.f - dist / radius : 1.f;
    const Vector3 com = FromBt(b->getCenterOfMassPosition());
    // Lowering the source tilts the push upwards without affecting the falloff. A body 3 away
    // along x with modifier 4 gets (3,4,0), normalised to (0.6,0.8,0).
    Vector3 dir = com - (centre - Vector3(0.f, upwardsModifier, 0.f));
    // When the lowered source coincides with the centre of mass there is no direction to
    // normalise, so the push goes straight up.
    dir = glm::length(dir) > 1e-5f ? glm::normalize(dir) : Vector3(0.f, 1.f, 0.f);
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::Sleep() {
    if (btRigidBody* b = Built(m_world, m_slot)) {
        if (m_isKinematic) return;
        // Cleared so that the body does not resume its old motion when it is woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Built(m_world, m_slot)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Built(m_world, m_slot);
    // Kinematic and unbuilt bodies count as not sleeping.
    return b && !m_isKinematic && b->getActivationState() == ISLAND_SLEEPING;
}

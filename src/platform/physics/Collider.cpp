/*
 * Ties a collider to its record in the physics world. Enabling registers it, disabling or
 * destruction removes it, and the setters just mark the record dirty, so a run of changes can
 * share one rebuild. m_slot is the index of the record, negative while there is none. Queries
 * flush pending changes before they read it.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

using namespace physics_detail;

Collider::~Collider() {
    if (!m_world) return;
    PhysicsWorld::Impl& im = m_world->impl();
    // Without a slot there is no record to remove, but the ignores and the entry in known are
    // cleared either way.
    if (m_slot >= 0) im.RemoveCollider(*this);
    im.ForgetIgnores(this);
    im.known.erase(this);
}

void Collider::OnEnable() {
    Engine* e = scene().engine();
    PhysicsWorld* w = e ? e->GetSystem<PhysicsWorld>() : nullptr;
    if (!w) return;
    m_world = w;
    w->impl().known.insert(this);
    w->impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_world && m_slot >= 0) m_world->impl().RemoveCollider(*this);
}

void Collider::MarkShapeDirty() {
    if (m_world && m_slot >= 0) m_world->impl().MarkColliderDirty(m_slot);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == m_isTrigger) return;
    m_isTrigger = trigger;
    MarkShapeDirty();
}

void Collider::SetCenter(const Vector3& c) {
    m_center = c;
    MarkShapeDirty();
}

void Collider::SetFriction(float f) {
    m_friction = f;
    MarkShapeDirty();
}

void Collider::SetBounciness(float b) {
    m_bounciness = b;
    MarkShapeDirty();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (m_world && m_slot >= 0) {
        PhysicsWorld::Impl& im = m_world->impl();
        if (im.anyDirty) im.Flush();
        // Tested again after the flush, since a negative slot must not be used as an index.
        if (m_slot < 0) return nullptr;
        const int b = im.colliders[m_slot].body;
        return b >= 0 ? im.bodies[b].rb : nullptr;
    }
    // With no record to ask, the hierarchy gives the answer.
    return GetComponentInParent<Rigidbody>();
}

bool Collider::GetWorldBounds(Vector3& min, Vector3& max) const {
    if (!m_world || m_slot < 0) return false;
    PhysicsWorld::Impl& im = m_world->impl();
    if (im.anyDirty) im.Flush();
    if (m_slot < 0) return false;
    const auto& r = im.colliders[m_slot];
    if (!r.shape) return false;
    btTransform t;
    // The pose comes from the collider's own Bullet object, else from its body's pose times the
    // offset in that body, else from ColliderWorld.
    if (r.object)
        t = r.object->getWorldTransform();
    else if (r.body >= 0 && im.bodies[r.body].body)
        t = im.bodies[r.body].body->getWorldTransform() * r.offset;
    else
        t = im.ColliderWorld(r);
    btVector3 mn, mx;
    r.shape->getAabb(t, mn, mx);
    min = FromBt(mn);
    max = FromBt(mx);
    return true;
}

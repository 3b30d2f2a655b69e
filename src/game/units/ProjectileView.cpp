/*
 * Carries the rules projectiles share: return to the pool, contact filtering, gap sweeping and
 * effects on victims. Physics callbacks and the FixedUpdate sweep both feed OnTriggerEnter, which
 * passes a collider to the derived OnContact once. Derived classes then pick the enemy and apply
 * Knock or Damage, which need the thrower in playerView. Spawn and despawn both wipe flight state,
 * because instances are reused.
 */
#include "game/units/ProjectileView.h"

#include <algorithm>

#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/Layers.h"
#include "game/units/UnitLink.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/pool/ObjectPool.h"

void ProjectileView::Deactive(float delay) {
    // An inactive object is already back or switched off, and could not run the coroutine.
    if (!gameObject().activeInHierarchy()) return;
    StartCoroutine(IE_Deactive(delay));
}

Coroutine ProjectileView::IE_Deactive(float delay) {
    // The frame's delay lets the current contact finish with playerView still set, since
    // despawning clears it.
    co_await NextFrame{};
    if (delay > 0.f) co_await WaitForSeconds{delay};
    // Another pending return may have finished during the wait.
    if (!gameObject().activeInHierarchy()) co_return;
    if (ObjectPool* pool = ObjectPool::PoolOf(gameObject()))
        pool->Despawn(gameObject());
    else
        gameObject().SetActive(false);
}

bool ProjectileView::IsHeldBy(const PlayerView& owner) const {
    return gameObject().activeInHierarchy() && !isShooted && playerView.get() == &owner;
}

void ProjectileView::OnSpawn() {
    ResetWeaponData();
    ForgetContacts();
    m_hasLast = false;
}

void ProjectileView::OnDespawn() {
    ResetWeaponData();
    ForgetContacts();
    m_hasLast = false;
    playerView.reset();
}

void ProjectileView::OnTriggerEnter(Collider& other) {
    if (std::find(m_met.begin(), m_met.end(), &other) != m_met.end()) return;
    m_met.push_back(&other);
    OnContact(other);
}

void ProjectileView::FixedUpdate() {
    const Vector3 p = transform().position();
    // Without a last position from this use, the ray would start where the previous flight ended.
    const bool sweep = m_hasLast && InFlight() && m_Collider && m_Collider->enabled();
    const Vector3 from = m_lastPosition;
    m_lastPosition = p;
    m_hasLast = true;
    if (!sweep) return;
    // The ray covers what the step jumped over: at 31.25 units per second and a 0.02 s step the
    // body moves 0.625, enough to miss a limb.
    const Vector3 d = p - from;
    const float len = glm::length(d);
    PhysicsWorld* world = PhysicsWorld::current();
    if (len < 0.05f || !world) return;
    static constexpr std::uint32_t kMask = Layers::Mask(Layers::Ragdoll) | Layers::Mask(Layers::Wall) |
                                           Layers::Mask(Layers::Ground) | Layers::Mask(Layers::Shield_Weapon) |
                                           Layers::Mask(Layers::Melee_Weapon) | Layers::Mask(Layers::Under_Ground);
    static thread_local std::vector<RaycastHit> hits;
    hits.clear();
    world->RaycastAll(from, d / len, hits, len, kMask, QueryTriggerInteraction::Collide);
    // A contact may end the flight or even destroy this object, so the loop checks again before
    // each hit.
    Ref<GameObject> self(&gameObject());
    for (const RaycastHit& h : hits) {
        if (!self || !self->activeInHierarchy() || !InFlight()) return;
        if (h.collider && h.collider != m_Collider.get()) OnTriggerEnter(*h.collider);
    }
}

void ProjectileView::Detach() { transform().SetParent(nullptr, true); }

void ProjectileView::SetKinematic(bool kinematic) {
    if (Rigidbody* rb = m_Rigidbody.get()) rb->SetIsKinematic(kinematic);
}

void ProjectileView::StopBody() {
    if (Rigidbody* rb = m_Rigidbody.get()) {
        rb->SetVelocity(Vector3(0.f));
        rb->SetAngularVelocity(Vector3(0.f));
    }
}

PlayerView* ProjectileView::EnemyOf(const Collider& part) const {
    if (part.gameObject().layer() != Layers::Ragdoll) return nullptr;
    PlayerView* thrower = playerView.get();
    PlayerView* victim = UnitLink::OfPart(part);
    // Enemies are units of the other side, so neither the thrower nor its allies are hurt.
    if (!thrower || !victim || victim == thrower || victim->self == thrower->self) return nullptr;
    return victim;
}

WallView* ProjectileView::EnemyWallOf(const Collider& c) const {
    if (c.gameObject().layer() != Layers::Wall) return nullptr;
    PlayerView* thrower = playerView.get();
    WallView* wall = UnitLink::WallOf(c);
    // Works one way: the thrower must have self set and the wall must not.
    if (!thrower || !wall || !thrower->self || wall->self) return nullptr;
    return wall;
}

void ProjectileView::Knock(PlayerView& victim, float vLo, float vHi, float force) const {
    PlayerView* thrower = playerView.get();
    if (!thrower) return;
    Vector3 dir = UnitLink::Root(victim)->position() - UnitLink::Root(*thrower)->position();
    const float len = glm::length(dir);
    // Units at the same spot give no direction, so the zero vector avoids a division by zero. An
    // offset of (3, 0, 4) becomes (0.6, 0, 0.8), then y is replaced by the random lift.
    dir = len > 1e-5f ? dir / len : Vector3(0.f);
    dir.y = Random::Range(vLo, vHi);
    UnitLink::Fall(victim, dir, force);
}

void ProjectileView::Damage(PlayerView& victim) const {
    if (PlayerView* thrower = playerView.get()) UnitLink::ReduceLife(victim, *thrower, thrower->damagePower);
}

void ProjectileView::DamageWall(WallView& wall) const {
    if (PlayerView* thrower = playerView.get()) UnitLink::WallReduceLife(wall, *thrower, thrower->damagePower);
}

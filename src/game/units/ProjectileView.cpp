#include "game/units/ProjectileView.h"

#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/Layers.h"
#include "game/units/UnitLink.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/pool/ObjectPool.h"

void ProjectileView::Deactive(float delay) {
    if (!gameObject().activeInHierarchy()) return;
    StartCoroutine(IE_Deactive(delay));
}

Coroutine ProjectileView::IE_Deactive(float delay) {
    co_await NextFrame{};
    if (delay > 0.f) co_await WaitForSeconds{delay};
    if (!gameObject().activeInHierarchy()) co_return;
    if (ObjectPool* pool = ObjectPool::PoolOf(gameObject()))
        pool->Despawn(gameObject());
    else
        gameObject().SetActive(false);
}

bool ProjectileView::IsHeldBy(const PlayerView& owner) const {
    return gameObject().activeInHierarchy() && !isShooted && playerView.get() == &owner;
}

void ProjectileView::OnSpawn() { ResetWeaponData(); }

void ProjectileView::OnDespawn() {
    ResetWeaponData();
    playerView.reset();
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
    if (!thrower || !victim || victim == thrower || victim->self == thrower->self) return nullptr;
    return victim;
}

WallView* ProjectileView::EnemyWallOf(const Collider& c) const {
    if (c.gameObject().layer() != Layers::Wall) return nullptr;
    PlayerView* thrower = playerView.get();
    WallView* wall = UnitLink::WallOf(c);
    if (!thrower || !wall || !thrower->self || wall->self) return nullptr;
    return wall;
}

void ProjectileView::Knock(PlayerView& victim, float vLo, float vHi, float force) const {
    PlayerView* thrower = playerView.get();
    if (!thrower) return;
    Vector3 dir = UnitLink::Root(victim)->position() - UnitLink::Root(*thrower)->position();
    const float len = glm::length(dir);
    dir = len > 1e-5f ? dir / len : Vector3(0.f);
    dir.y = Random::Range(vLo, vHi);
    UnitLink::Fall(victim, dir, force);
}

void ProjectileView::Damage(PlayerView& victim) const {
    if (PlayerView* thrower = playerView.get()) UnitLink::ReduceLife(victim, thrower->damagePower);
}

void ProjectileView::DamageWall(WallView& wall) const {
    if (PlayerView* thrower = playerView.get()) UnitLink::WallReduceLife(wall, *thrower, thrower->damagePower);
}

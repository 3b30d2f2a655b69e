/*
 * Flies a pooled arrow from the bow to a point fixed at release and settles what it meets on the
 * way. ResetWeaponData readies it, Shoot picks the scattered point and starts a one-second jump,
 * and LateUpdate turns the arrow along its motion. OnContact may end the flight early through
 * Stick; otherwise OnFlightEnd lets the arrow drop. The state flags decide which of these still
 * act, and isDead stays set until the next reset.
 */
#include "game/units/ArrowColliderView.h"

#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/flow/Controller.h"
#include "game/flow/Layers.h"
#include "game/services/SoundManager.h"
#include "game/units/AirTarget.h"
#include "game/units/KinematicVelocity.h"
#include "game/units/ProjectileFactory.h"
#include "game/units/UnitLink.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/tween/TweenSystem.h"

namespace {
// The transform an arrow of this thrower flies at, or null.
Transform* AimOf(const PlayerView& thrower) {
    // Only the player's own side turns to the walls; opponents go on to look for a unit. A null
    // wall point is passed on, and Shoot handles it as no target.
    if (thrower.self && UnitLink::OnlyWallTroopsRemainning())
        return UnitLink::WallPoint(thrower);
    PlayerView* target = UnitLink::Target(thrower);
    return target ? UnitLink::Anim(*target) : nullptr;
}
}  // namespace

// Undoes what the last flight left behind: Stick disables the collider, a katana block makes it
// solid, and the end of a flight makes the body dynamic. Without this a reused arrow would refuse
// to be shot.
void ArrowColliderView::ResetWeaponData() {
    if (KinematicVelocity* kv = m_KinematicVelocity.get()) {
        kv->Initialize();
        kv->isToStopUpdate = false;
    }
    isBlocked = isHit = isGrounded = isShooted = isDead = false;
    if (Collider* c = m_Collider.get()) {
        c->SetEnabled(true);
        c->SetIsTrigger(true);
    }
    SetKinematic(true);
    StopBody();
    HideTrail();
}

void ArrowColliderView::HideTrail() {
    if (TrailRenderer* t = m_ArrowTrail.get()) {
        t->emitting = false;
        // Stopping emission alone would leave the drawn streak to fade out; clearing removes it at
        // once.
        t->Clear();
        t->SetEnabled(false);
    }
}

void ArrowColliderView::AssignColor() {
    PlayerView* pv = playerView.get();
    if (!pv) return;
    if (MeshRenderer* m = m_ArrowMesh.get()) {
        const auto& mat = pv->self ? pv->otherSelfMaterial : pv->otherOpponentMaterial;
        if (mat) m->SetSharedMaterial(mat);
    }
    if (TrailRenderer* t = m_ArrowTrail.get()) t->colorGradient = ProjectileFactory::TrailColours(pv->self);
}

void ArrowColliderView::Shoot(PlayerView& thrower) {
    if (isDead) return;
    playerView = &thrower;
    Detach();
    AssignColor();
    if (TrailRenderer* t = m_ArrowTrail.get()) {
        t->Clear();
        t->SetEnabled(true);
        t->emitting = true;
    }
    isBlocked = false;
    isShooted = true;
    ForgetContacts();

    // The scatter goes sideways and upward only, never below the aim point. The player's balloon
    // arrows get the tighter spread: at most 1 to the side and 1 up, against 2.5 and 3.5.
    float dx = Random::Range(-2.5f, 2.5f), dy = Random::Range(0.f, 3.5f);
    if (thrower.self && isBalloonArrow) {
        dx = Random::Range(-1.f, 1.f);
        dy = Random::Range(0.f, 1.f);
    }
    Transform* aim = AimOf(thrower);
    if (!aim) {
        // Nothing to fly at: back to the pool rather than hanging armed at the bow.
        isDead = true;
        Deactive(0.f);
        return;
    }
    arrowRange = isBalloonArrow ? kBalloonArrowRange : kArrowRange;
    const float d = glm::length(aim->position() - thrower.transform().position());
    // Beyond its range the arrow may also fall short or long by up to 5 along z. An ordinary arrow
    // at distance 17 gets no such error, one at 20 does.
    const float dz = d <= arrowRange ? 0.f : static_cast<float>(Random::Range(-5, 5));
    const Vector3 point = aim->position() + Vector3(dx, dy, dz);
    if (KinematicVelocity* kv = m_KinematicVelocity.get()) kv->Initialize();
    // The end point is not updated in flight, so a moving target can be missed. As the jump lasts
    // one second at any distance, far shots fly faster.
    TweenSystem::Of(gameObject())
        .Jump(transform(), point, 1.f, 1, 1.f)
        .SetEase(Ease::Linear)
        .SetLink(gameObject())
        .OnComplete([this] { OnFlightEnd(); });
}

void ArrowColliderView::OnFlightEnd() {
    // An arrow that has stuck stays where it is; one knocked aside by a katana has isHit unset and
    // still drops here.
    if (isHit) return;
    isDead = true;
    HideTrail();
    // A kinematic body ignores forces, so it is made dynamic before the impulse, which carries the
    // flight's motion on: a speed of 2 gives an impulse of 30.
    SetKinematic(false);
    if (Rigidbody* rb = m_Rigidbody.get())
        if (KinematicVelocity* kv = m_KinematicVelocity.get()) rb->AddForce(15.f * kv->velocity, ForceMode::Impulse);
    Deactive(1.f);
}

void ArrowColliderView::LateUpdate() {
    KinematicVelocity* kv = m_KinematicVelocity.get();
    if (!isShooted || isDead || isHit || isBlocked || isGrounded || !kv || kv->isToStopUpdate) return;
    // A near-zero velocity has no direction to look along, so the last rotation is kept.
    if (glm::length(kv->velocity) > 1e-5f) transform().SetRotation(Quat::LookRotation(kv->velocity));
}

void ArrowColliderView::Stick(Transform& target, bool isPlayer) {
    if (KinematicVelocity* kv = m_KinematicVelocity.get()) kv->isToStopUpdate = true;
    isDead = true;
    HideTrail();
    isHit = true;
    // Without this the jump would go on moving the arrow away from what it has stuck to.
    TweenSystem::Of(gameObject()).Kill(&transform());
    transform().SetParent(&target, true);
    StopBody();
    if (Collider* c = m_Collider.get()) c->SetEnabled(false);
    // OnContact sets isGrounded before it calls Stick, so arrows in the ground go after 1 s and
    // those in a shield, body or wall after 3 s.
    Deactive(isGrounded ? 1.f : 3.f);
    BalloonArrowWork(target, isPlayer);
}

void ArrowColliderView::BalloonArrowWork(Transform& target, bool isPlayer) {
    if (!isBalloonArrow || !isPlayer) return;
    PlayerView* thrower = playerView.get();
    PlayerView* unit = target.gameObject().GetComponentInParent<PlayerView>();
    // The hit part may sit deep in the unit's hierarchy, hence the search through its parents. The
    // thrower and its own side never get a balloon.
    if (!unit || !thrower || unit == thrower || unit->self == thrower->self || isBlocked) return;
    if (!unit->isDead) return;
    AirTarget::TieBalloon(*unit);
}

void ArrowColliderView::OnContact(Collider& other) {
    // One arrow settles one hit: once it has stuck or been blocked, further contacts are ignored.
    if (!isShooted || isDead || isBlocked) return;
    const int layer = other.gameObject().layer();
    if (layer == Layers::Under_Ground) {
        Deactive(0.f);
    } else if (layer == Layers::Melee_Weapon && other.gameObject().CompareTag(Layers::KATANA_TAG)) {
        // Knocked aside; the flight carries on to its end and drops it there.
        isBlocked = true;
        Detach();
        StopBody();
        if (Collider* c = m_Collider.get()) c->SetIsTrigger(false);
        if (KinematicVelocity* kv = m_KinematicVelocity.get()) kv->isToStopUpdate = true;
        if (Rigidbody* rb = m_Rigidbody.get()) rb->AddExplosionForce(10.f, other.transform().position(), 5.f);
        Deactive(2.f);
    } else if (layer == Layers::Shield_Weapon) {
        isBlocked = true;
        Stick(other.transform(), false);
    } else if (layer == Layers::Ground) {
        isGrounded = true;
        Stick(other.transform(), false);
    } else if (PlayerView* victim = EnemyOf(other)) {
        if (isGrounded || isBlocked) return;
        SoundManager::PlaySound(victim->gameObject(), SoundManager::Sfx::HitByArrow);
        Knock(*victim, 0.1f, 1.f, 10.f);
        // Damage comes before Stick, because Stick ends in BalloonArrowWork, which lifts only a
        // unit already dead. In the other order a balloon arrow's own kill would not count.
        Damage(*victim);
        Stick(other.transform(), true);
    } else if (WallView* wall = EnemyWallOf(other)) {
        // Into the piece it hit (not the thrower's wall point, which may be
        // another wall's or none).
        DamageWall(*wall);
        Stick(other.transform(), false);
    }
}

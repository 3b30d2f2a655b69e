/*
 * Flies a thrown spear and settles what it does on contact. Shoot frees the body from the hand and
 * pushes it, Update tilts it along its path, and OnContact either parries it, sticks it into what
 * it met or sends it back to the pool. isShootingNow marks the free flight and ends at the first
 * stick or parry, while isShooted stays set until ResetWeaponData makes the spear ready to be held
 * again.
 */
#include "game/units/SpearView.h"

#include <cmath>

#include "game/combat/PlayerView.h"
#include "game/flow/Layers.h"
#include "game/units/UnitLink.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

// A spear enabled under a unit takes that unit as its thrower; with no unit above it the previous
// reference stays.
void SpearView::OnEnable() {
    if (PlayerView* pv = GetComponentInParent<PlayerView>()) playerView = pv;
}

void SpearView::ResetWeaponData() {
    isShootingNow = isBlocked = isShooted = false;
    isDirection = true;
    if (Collider* c = m_Collider.get()) {
        c->SetEnabled(true);
        c->SetIsTrigger(true);
    }
    SetKinematic(true);
    StopBody();
}

void SpearView::AssignColor() {
    PlayerView* pv = playerView.get();
    MeshRenderer* m = spearMesh.get();
    if (!pv || !m) return;
    // The material follows the thrower's side, and a side without one leaves the mesh as it is.
    const auto& mat = pv->self ? pv->otherSelfMaterial : pv->otherOpponentMaterial;
    if (mat) m->SetSharedMaterial(mat);
}

void SpearView::Shoot(PlayerView& thrower) {
    playerView = &thrower;
    Detach();
    isShootingNow = isShooted = true;
    ForgetContacts();
    isBlocked = false;
    AssignColor();
    if (Collider* c = m_Collider.get()) {
        c->SetEnabled(true);
        c->SetIsTrigger(true);
    }
    // The body must be dynamic before the push, since a kinematic body does not react to forces.
    SetKinematic(false);
    if (Rigidbody* rb = m_Rigidbody.get()) rb->AddForce(force * transform().forward(), ForceMode::Impulse);
    isDirection = thrower.self;
}

void SpearView::Update() {
    Rigidbody* rb = m_Rigidbody.get();
    if (!isShootingNow || !isDirection || !rb) return;
    const Vector3 v = rb->velocity();
    // Only part of the real slope is shown: a climb with v.y = 3 and v.z = 3 gives 45 degrees,
    // which angleSpeed 0.5 turns into a pitch of 22.5.
    angle = glm::degrees(std::atan2(v.y, v.z)) * angleSpeed;
    // Pitched about its right axis; the heading stays that of the flight.
    Vector3 flat(v.x, 0.f, v.z);
    // Without horizontal speed there is no heading to normalize, so the last rotation is kept.
    if (glm::length(flat) < 1e-4f) return;
    transform().SetRotation(Quat::LookRotation(glm::normalize(flat)) * glm::angleAxis(glm::radians(-angle), Vector3(1, 0, 0)));
}

// Fixes the spear to what it hit, so it moves along with a falling body; the disabled collider
// keeps it from touching anything more during the 3 seconds before its return.
void SpearView::Stick(Transform& target) {
    transform().SetParent(&target, true);
    SetKinematic(true);
    StopBody();
    if (Collider* c = m_Collider.get()) c->SetEnabled(false);
    isShootingNow = false;
    // Out of the hand for good, even when it stuck while still held.
    isShooted = true;
    Deactive(3.f);
}

void SpearView::OnContact(Collider& other) {
    const int layer = other.gameObject().layer();
    if (layer == Layers::Under_Ground) {
        Deactive(0.f);
    } else if (layer == Layers::Melee_Weapon && other.gameObject().CompareTag(Layers::KATANA_TAG)) {
        // Only a flying spear can be parried; one in the hand or already stuck ignores the blade.
        if (!isShootingNow) return;
        isShootingNow = false;
        isBlocked = true;
        Detach();
        StopBody();
        // Made solid so that the parried spear collides and drops instead of passing through
        // things.
        if (Collider* c = m_Collider.get()) c->SetIsTrigger(false);
        if (Rigidbody* rb = m_Rigidbody.get()) rb->AddForce(Vector3(Random::Range(-2.f, 2.1f), 0.f, 10.f), ForceMode::Impulse);
        Deactive(2.f);
    } else if (layer == Layers::Shield_Weapon || layer == Layers::Ground) {
        Stick(other.transform());
    } else if (PlayerView* victim = EnemyOf(other)) {
        // A parried spear is still moving but no longer hurts units, nor walls below.
        if (isBlocked) return;
        if (PlayerView* thrower = playerView.get()) UnitLink::ResetHitting(*thrower);
        Stick(other.transform());
        Knock(*victim, 0.1f, 1.f, 50.f);
        Damage(*victim);
    } else if (WallView* wall = EnemyWallOf(other)) {
        if (isBlocked) return;
        if (PlayerView* thrower = playerView.get()) UnitLink::ResetHitting(*thrower);
        Stick(other.transform());
        DamageWall(*wall);
    }
}

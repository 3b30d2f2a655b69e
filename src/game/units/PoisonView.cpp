/*
 * Handles a potion's throw and what it touches afterwards. OnContact sorts by layer: ground and a
 * katana end the flight without a burst, while an enemy body or wall triggers Blast, followed by
 * damage. The state flags decide which contacts still count.
 */
#include "game/units/PoisonView.h"

#include "game/combat/PlayerView.h"
#include "game/flow/Controller.h"
#include "game/flow/Layers.h"
#include "game/services/SoundManager.h"
#include "game/units/PoolController.h"
#include "game/units/UnitLink.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

// The base class calls this on spawn and despawn, which undoes the changes OnContact made to
// collider and body before the next use.
void PoisonView::ResetWeaponData() {
    isBlast = isGrounded = isShooted = isBlocked = false;
    if (Collider* c = m_Collider.get()) {
        c->SetEnabled(true);
        c->SetIsTrigger(true);
    }
    SetKinematic(true);
    StopBody();
}

void PoisonView::Shoot(PlayerView& thrower) {
    playerView = &thrower;
    Detach();
    SetKinematic(false);
    isShooted = true;
    isBlocked = false;
    ForgetContacts();
    // The body must be non-kinematic by now to take an impulse. With the factory's mass of 0.8 it
    // leaves at 25 / 0.8 = 31.25 units per second.
    if (Rigidbody* rb = m_Rigidbody.get()) rb->AddForce(25.f * UnitLink::Root(thrower)->forward(), ForceMode::Impulse);
}

void PoisonView::Blast() {
    isBlast = true;
    SoundManager::Play("glass_break");
    if (PoolController* pools = PoolController::Instance())
        pools->Spawn(PoolController::PoisonEffect, transform().position(), Quat::identity);
    if (PlayerView* thrower = playerView.get()) UnitLink::ResetHitting(*thrower);
    // Deactive waits at least one frame, so Knock and Damage, called after Blast, still find the
    // thrower.
    Deactive(0.f);
}

void PoisonView::OnContact(Collider& other) {
    const int layer = other.gameObject().layer();
    if (layer == Layers::Under_Ground) {
        Deactive(0.f);
    } else if (layer == Layers::Melee_Weapon && other.gameObject().CompareTag(Layers::KATANA_TAG)) {
        if (!isShooted) return;
        isBlocked = true;
        Detach();
        StopBody();
        if (Collider* c = m_Collider.get()) c->SetIsTrigger(false);
        if (Rigidbody* rb = m_Rigidbody.get()) rb->AddExplosionForce(10.f, other.transform().position(), 5.f);
        Deactive(2.f);
    } else if (layer == Layers::Ground) {
        if (!isShooted) return;
        isGrounded = true;
        if (Collider* c = m_Collider.get()) c->SetIsTrigger(false);
        Detach();
        Deactive(2.f);
    } else if (PlayerView* victim = EnemyOf(other)) {
        // Contacts can still arrive before the potion is returned; the flags limit a burst to one
        // victim.
        if (isGrounded || isBlast || isBlocked) return;
        Blast();
        Knock(*victim, 0.1f, 1.f, 100.f);
        Damage(*victim);
    } else if (WallView* wall = EnemyWallOf(other)) {
        if (isGrounded || isBlast || isBlocked) return;
        Blast();
        DamageWall(*wall);
    }
}

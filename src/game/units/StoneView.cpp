/*
 * Throws a stone and decides what each contact does to it. Shoot sets the impulse, OnContact hurts
 * units and walls without stopping the stone, and Land or a parry ends its power to hurt.
 * isShooted, isGrounded and isBlocked together form its state, and ResetWeaponData clears all
 * three before the stone is held again.
 */
#include "game/units/StoneView.h"

#include <algorithm>

#include "game/combat/PlayerView.h"
#include "game/flow/Layers.h"
#include "game/units/UnitLink.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void StoneView::ResetWeaponData() {
    isBlocked = isGrounded = isShooted = false;
    if (Collider* c = m_Collider.get()) {
        c->SetEnabled(true);
        c->SetIsTrigger(true);
    }
    SetKinematic(true);
    StopBody();
}

void StoneView::Shoot(PlayerView& thrower, AttackTypes attackType) {
    playerView = &thrower;
    Detach();
    SetKinematic(false);
    isShooted = true;
    isBlocked = false;
    ForgetContacts();
    // The fixed impulse for attacks other than the long throw, which replaces it with one based on
    // distance.
    float s = 25.f;
    if (attackType == AttackTypes::LongRange) {
        // Thrown as far as the opponent, or the wall point a player's thrower
        // aims at once only troops on walls are left.
        PlayerView* target = UnitLink::Target(thrower);
        Transform* point = thrower.self && UnitLink::OnlyWallTroopsRemainning() ? UnitLink::WallPoint(thrower) : nullptr;
        // Nothing to measure against: it just drops.
        if (!target && !point) return;
        const Vector3 at = target ? UnitLink::Anim(*target)->position() : point->position();
        const float d = glm::length(at - thrower.transform().position());
        // The impulse grows with distance inside the clamp: 12 units give 8, while 30 units are
        // cut to 20 and give about 13.3. With the default limits it stays between 3.3 and 13.3.
        s = std::clamp(d, minPow, maxPow) / 1.5f;
    }
    if (Rigidbody* rb = m_Rigidbody.get()) rb->AddForce(s * UnitLink::Root(thrower)->forward(), ForceMode::Impulse);
}

void StoneView::PlayerDead() {
    // A stone already in the air keeps flying after its thrower's death; only a held one is let go
    // here.
    if (!gameObject().activeInHierarchy() || isShooted) return;
    Detach();
    SetKinematic(false);
    // Counted as released, so the ground takes it back to its pool.
    isShooted = true;
}

// From here the stone is solid and can roll, and isGrounded makes later unit and wall contacts
// harmless.
void StoneView::Land() {
    isGrounded = true;
    if (Collider* c = m_Collider.get()) c->SetIsTrigger(false);
    Detach();
    Deactive(2.f);
}

void StoneView::OnContact(Collider& other) {
    const int layer = other.gameObject().layer();
    if (layer == Layers::Under_Ground) {
        Deactive(0.f);
    } else if (layer == Layers::Melee_Weapon && other.gameObject().CompareTag(Layers::KATANA_TAG)) {
        // A blade touching a stone that is still held does nothing.
        if (!isShooted) return;
        isBlocked = true;
        Detach();
        StopBody();
        if (Collider* c = m_Collider.get()) c->SetIsTrigger(false);
        if (Rigidbody* rb = m_Rigidbody.get()) rb->AddForce(Vector3(Random::Range(-2.f, 2.1f), 0.f, 10.f), ForceMode::Impulse);
        Deactive(2.f);
    } else if (layer == Layers::Ground) {
        // The ground counts only after release, so a held stone brushing it stays in the hand.
        if (isShooted) Land();
    } else if (PlayerView* victim = EnemyOf(other)) {
        if (isGrounded || isBlocked) return;
        if (PlayerView* thrower = playerView.get()) UnitLink::ResetHitting(*thrower);
        // Starts the return but leaves the body moving and still a trigger, so further units can
        // be hit on the way. If it lands meanwhile, the 2 seconds asked for by Land do not replace
        // this pending return.
        Deactive(3.f);
        Knock(*victim, 0.1f, 1.f, 50.f);
        Damage(*victim);
    } else if (WallView* wall = EnemyWallOf(other)) {
        if (isGrounded || isBlocked) return;
        if (PlayerView* thrower = playerView.get()) UnitLink::ResetHitting(*thrower);
        Deactive(3.f);
        DamageWall(*wall);
    }
}

/*
 * Turns weapon contacts into blows. Solid contacts, trigger entries and the per-step pass over
 * colliders still being touched all end in Hit, which decides whether the blow counts. The
 * wielder's isHitting gates every blow, and isHit adds the weapon's own cool-down on top.
 */
#include "game/combat/WeaponView.h"

#include "game/combat/AnimHashs.h"
#include "game/combat/PlayerAnimEvent.h"
#include "game/combat/PlayerView.h"
#include "game/combat/RagdollCollider.h"
#include "game/combat/WallView.h"
#include "game/flow/Layers.h"
#include "game/services/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

void WeaponView::OnCollisionEnter(Collision& collision) {
    if (collision.collider) Hit(*collision.collider);
}

void WeaponView::OnTriggerEnter(Collider& other) {
    m_touching.emplace_back(&other);
    Hit(other);
}

void WeaponView::OnTriggerExit(Collider& other) {
    // Removes every entry for this collider, and uses the chance to drop those whose collider has
    // been destroyed.
    std::erase_if(m_touching, [&](const Ref<Collider>& c) { return !c || c.get() == &other; });
}

void WeaponView::FixedUpdate() {
    PlayerView* attacker = playerView.get();
    if (!attacker || !attacker->isHitting || m_touching.empty()) return;
    // The size and isHitting are read again on each pass, so the loop stops once a blow ends the
    // hitting state, and the index stays in range if the list shrinks during Hit.
    for (size_t i = 0; i < m_touching.size() && attacker->isHitting; ++i)
        if (Collider* c = m_touching[i].get()) Hit(*c);
}

void WeaponView::StartCoolDown() {
    // Without a cool-down isHit is never raised here.
    if (m_settings.coolDown <= 0.f) return;
    isHit = true;
    StartCoroutine([](Ref<WeaponView> me, float seconds) -> Coroutine {
        co_await WaitForSeconds{seconds};
        if (WeaponView* w = me.get()) w->isHit = false;
    }(Ref<WeaponView>(this), m_settings.coolDown));
}

void WeaponView::Hit(Collider& other) {
    PlayerView* attacker = playerView.get();
    if (!attacker || attacker->isDead || !attacker->isHitting) return;
    const bool cooling = m_settings.coolDown > 0.f && isHit;
    const int layer = other.gameObject().layer();
    if (layer == Layers::Ragdoll) {
        RagdollCollider* part = other.GetComponent<RagdollCollider>();
        // A contact refused here or below leaves the swing untouched. A trigger contact still in
        // m_touching is tried again next step, so it can land later in the same swing once the
        // cool-down ends.
        PlayerView* victim = part ? part->playerView.get() : nullptr;
        // A corpse in the way does not use up the swing.
        if (!victim || victim->isDead || victim == attacker || victim->self == attacker->self || cooling) return;
        attacker->ResetHitting();
        Vector3 dir = victim->RootPosition() - attacker->RootPosition();
        const float l = glm::length(dir);
        dir = l < 0.00001f ? Vector3(0.f) : dir / l;
        // Replaces the vertical part after normalising, so height differences do not set the lift
        // and the vector need not have length 1: (0, 0, 1) with a lift of 0.3 becomes (0, 0.3, 1).
        dir.y = Random::Range(m_settings.liftMin, m_settings.liftMax);
        victim->Fall(dir, m_settings.force);
        if (m_settings.endsSwing) {
            if (Animator* a = attacker->attackAnim.get()) a->SetTrigger(AnimHashs::GoToNormalHash);
            if (PlayerAnimEvent* e = attacker->playerAnimEvent.get()) e->SetToNotHitting();
        }
        StartCoolDown();
        SoundManager::PlaySound(victim->gameObject(), SoundManager::Sfx::Hit);
        victim->ReduceLife(attacker->damagePower, *attacker);
        return;
    }
    // Only player units damage walls. The wall is looked up through the parents because the
    // collider may sit on a child piece.
    if (layer == Layers::Wall && attacker->self && m_settings.walls) {
        WallView* wall = other.GetComponentInParent<WallView>();
        if (!wall || wall->self || cooling) return;
        attacker->ResetHitting();
        StartCoolDown();
        wall->ReduceLife(*attacker, attacker->damagePower);
    }
}

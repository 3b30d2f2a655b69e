/*
 * Handles contacts of a unit's body parts. Each contact is first reported to the unit's own
 * ragdoll, even when the unit is dead or not swinging, and may then become a blow against a unit
 * of the other side. A blow needs this unit's isHitting and this part's isHit to be clear, so the
 * rest period belongs to one part, not to the whole body.
 */
#include "game/combat/RagdollCollider.h"

#include "game/combat/ActiveRagdollView.h"
#include "game/combat/PlayerView.h"
#include "game/flow/Layers.h"
#include "game/services/SoundManager.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

void RagdollCollider::Awake() {
    if (!playerView) playerView = GetComponentInParent<PlayerView>();
}

void RagdollCollider::OnCollisionEnter(Collision& collision) {
    PlayerView* me = playerView.get();
    GameObject* go = collision.gameObject;
    if (Brenmoor::ActiveRagdollView* r = me ? me->activeRagdoll.get() : nullptr) {
        const bool moving = collision.rigidbody && !collision.rigidbody->isKinematic();
        // Static and kinematic bodies count as not moving, so ragdoll can be true only when moving
        // is.
        const bool ragdoll = moving && collision.collider && collision.collider->gameObject().layer() == Layers::Ragdoll;
        r->OnPartContact(glm::length(collision.relativeVelocity), moving, ragdoll);
    }
    if (!me || !go || !collision.collider || collision.collider->gameObject().layer() != Layers::Ragdoll) return;
    RagdollCollider* other = collision.collider->GetComponent<RagdollCollider>();
    PlayerView* victim = other ? other->playerView.get() : nullptr;
    if (!victim || victim == me || victim->self == me->self) return;
    if (isHit || !me->isHitting || me->isDead) return;
    me->ResetHitting();
    isHit = true;
    const Vector3 d = collision.collider->transform().position() - transform().position();
    const float l = glm::length(d);
    // Parts at almost the same position give a zero direction instead of a division by zero; an
    // offset of (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
    victim->Fall(l < 0.00001f ? Vector3(0.f) : d / l, kBlowForce);
    // The Ref is a parameter, not a capture, because parameters are copied into the coroutine
    // frame while the lambda itself is gone after this statement.
    StartCoroutine([](Ref<RagdollCollider> me) -> Coroutine {
        co_await WaitForSeconds{kCoolDown};
        if (RagdollCollider* c = me.get()) c->isHit = false;
    }(Ref<RagdollCollider>(this)));
    SoundManager::PlaySound(victim->gameObject(), SoundManager::Sfx::Hit);
    victim->ReduceLife(reduceLifeValue, *me);
}

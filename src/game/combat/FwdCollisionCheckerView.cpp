/*
 * Gives a unit its first target by touch. Trigger contacts reach Check for every unit type, solid
 * collisions only for a Giant. Check traces the touched ragdoll part back to its unit.
 */
#include "game/combat/FwdCollisionCheckerView.h"

#include "game/combat/PlayerView.h"
#include "game/combat/RagdollCollider.h"
#include "game/flow/Layers.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

void FwdCollisionCheckerView::Awake() {
    if (!playerView) playerView = GetComponentInParent<PlayerView>();
}

void FwdCollisionCheckerView::OnCollisionEnter(Collision& collision) {
    PlayerView* pv = playerView.get();
    if (pv && pv->unitType == UnitType::Giant && collision.collider) Check(*collision.collider);
}

void FwdCollisionCheckerView::Check(Collider& other) {
    PlayerView* pv = playerView.get();
    if (firstTime || !pv || other.gameObject().layer() != Layers::Ragdoll) return;
    RagdollCollider* part = other.GetComponent<RagdollCollider>();
    PlayerView* u = part ? part->playerView.get() : nullptr;
    if (!u || u == pv || u->self == pv->self || u->isDead) return;
    // Latched only after a valid opponent is found, so touching its own side or a dead body
    // doesn't use up the single chance.
    firstTime = true;
    pv->engagedWithPlayer = u;
    pv->currentAttackInterval = attackIntervalUpdate;
}

/*
 * Walks a unit to its engaged opponent and punches at random intervals. The start of battle sets
 * isToAttack, which Update requires; Update then waits until the body has recovered and the weapon
 * pose is ready, and either closes in or counts dt up to the next punch.
 */
#include "game/combat/PlayerBoxingView.h"

#include "game/combat/AnimHashs.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerPuppetBehaviour.h"
#include "game/combat/PlayerView.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ragdoll/Puppet.h"

void PlayerBoxingView::Awake() {
    RegisterMessage("OnReadyToHit", [this] { UpdateAttackInterval(); });
}

void PlayerBoxingView::OnEnable() {
    playerView = GetComponent<PlayerView>();
    Listen(BattleController::OnBattleStart, [this] {
        PlayerView* pv = playerView.get();
        if (!pv) return;
        if (Puppet* p = pv->puppetMaster.get()) p->SetMode(PuppetMode::Active);
        pv->isToAttack = true;
    });
}

// Runs at the punch and again on OnReadyToHit, so the wait is drawn anew and counted from the
// moment that message arrives.
void PlayerBoxingView::UpdateAttackInterval() {
    dt = 0.f;
    if (PlayerView* pv = playerView.get()) pv->currentAttackInterval = Random::Range(minTimeToAttack, maxTimeToAttack);
}

void PlayerBoxingView::Update() {
    PlayerView* pv = playerView.get();
    if (!pv || pv->isDead || !pv->isToAttack) return;
    PlayerView* t = pv->engagedWithPlayer.get();
    if (!t || t->isDead) return;
    if (!pv->isToMove) pv->UpdateDestination(pv->RootPosition());
    // A joint rig has no puppet to wait for.
    const bool recovered = !pv->playerPuppetBehaviour || pv->playerPuppetBehaviour->fullyRecovered;
    if (!recovered || !pv->weaponHoldingPosition) return;
    const Vector3 target = t->RootPosition();
    distance = glm::distance(target, pv->RootPosition());
    Animator* anim = pv->anim.get();
    if (distance <= minDistanceToAttack) {
        pv->SetAgentEnabled(false);
        if (anim) anim->SetBool(AnimHashs::WalkHash, false);
        // dt starts at 1, so the first punch needs no wait once the target is in reach.
        if (dt >= 1.f) {
            pv->FaceTowards(target, true);
            pv->isHitting = true;
            pv->hittingDt = 0.f;
            if (Animator* a = pv->attackAnim.get(); a && a->enabled()) a->SetTrigger(AnimHashs::AttackHash);
            UpdateAttackInterval();
        } else {
            // dt is a fraction of the interval: with 4 s drawn, a 0.02 s frame adds 0.005. The
            // floor of 0.01 prevents a division by zero.
            dt += Time::deltaTime() / std::max(0.01f, pv->currentAttackInterval);
        }
    } else if (!pv->isHitting) {
        pv->SetAgentEnabled(true);
        pv->UpdateDestination(target);
        if (anim) anim->SetBool(AnimHashs::WalkHash, true);
    }
}

/*
 * Drives a caster each frame: it walks toward the engaged opponent until in range, then stands and
 * casts at intervals. Update does nothing while isToAttack is false; the battle-start event sets
 * it. The subscription lasts from OnEnable to OnDisable, so a disabled unit is not called back.
 */
#include "game/units/PlayerSorcererView.h"

#include "game/combat/AnimHashs.h"
#include "game/combat/BattleController.h"
#include "game/combat/GameBehaviour.h"
#include "game/combat/PlayerView.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"

void PlayerSorcererView::OnEnable() {
    playerView = GetComponent<PlayerView>();
    if (PlayerView* pv = playerView.get())
        if (NavMeshAgent* a = pv->agent.get()) a->SetSpeed(kWalkSpeed);
    m_battleStart = EventSubscription(BattleController::OnBattleStart, [this] {
        if (PlayerView* pv = playerView.get()) pv->isToAttack = true;
    });
}

void PlayerSorcererView::OnDisable() { m_battleStart.Reset(); }

void PlayerSorcererView::Update() {
    PlayerView* pv = playerView.get();
    PlayerView* t = pv ? pv->engagedWithPlayer.get() : nullptr;
    if (!pv || pv->isDead || !t || t->isDead || !pv->isToAttack) return;
    Animator* anim = pv->anim.get();
    const Vector3 at = pv->AnimPosition(), there = t->AnimPosition();
    if (glm::distance(there, at) < kCastDistance) {
        // Making its own position the destination stops the walk.
        pv->UpdateDestination(at);
        // At 0.25 s a frame, four frames bring dt to 1 and the fifth casts and zeroes it. Walking
        // leaves dt alone, so part of a wait carries over.
        if (dt < 1.f) {
            dt += Time::deltaTime();
        } else {
            dt = 0.f;
            if (anim) {
                anim->SetTrigger(AnimHashs::AttackHash);
                anim->SetBool(AnimHashs::WalkHash, false);
            }
        }
    } else {
        pv->SetAgentEnabled(true);
        if (anim) {
            anim->SetBool(AnimHashs::WalkHash, true);
            anim->SetInteger(AnimHashs::WalkIndexHash, 3);
        }
        pv->UpdateDestination(there);
    }
    if (anim) anim->transform().SetRotation(GameBehaviour::LookAt(at, there));
}

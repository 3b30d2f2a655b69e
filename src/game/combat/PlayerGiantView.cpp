/*
 * Walks the giant to what it fights, units or walls, and smashes at random intervals. Update
 * passes each strike point to CalculateAttack, which either stops and counts dt up to 1 or walks
 * on; isToAttack is raised at the start of battle.
 */
#include "game/combat/PlayerGiantView.h"

#include "game/combat/AnimHashs.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/Controller.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

void PlayerGiantView::OnEnable() {
    playerView = GetComponent<PlayerView>();
    Listen(BattleController::OnBattleStart, [this] {
        if (PlayerView* pv = playerView.get()) pv->isToAttack = true;
    });
}

void PlayerGiantView::Update() {
    if (PlayerView* pv = playerView.get()) pv->ForEachStrikePoint([this](const Vector3& p, bool wall) { CalculateAttack(p, wall); });
}

void PlayerGiantView::CalculateAttack(const Vector3& target, bool wall) {
    PlayerView& pv = *playerView;
    if (!pv.isToMove) pv.UpdateDestination(pv.RootPosition());
    Animator* anim = pv.anim.get();
    if (glm::distance(target, pv.RootPosition()) <= PlayerView::StrikeDistance(minDistanceToAttack, wall)) {
        pv.SetAgentEnabled(false);
        if (anim) anim->SetBool(AnimHashs::WalkHash, false);
        if (dt >= 1.f) {
            pv.isHitting = true;
            pv.hittingDt = 0.f;
            pv.AttackAnimation();
            dt = 0.f;
            pv.currentAttackInterval = Random::Range(minTimeToAttack, maxTimeToAttack);
        } else {
            // dt is the elapsed share of the interval: with 4 s drawn, a 0.02 s frame adds 0.005.
            dt += Time::deltaTime() / std::max(0.01f, pv.currentAttackInterval);
        }
    } else if (!pv.isHitting) {
        pv.SetAgentEnabled(true);
        pv.UpdateDestination(target);
        if (anim) anim->SetBool(AnimHashs::WalkHash, true);
        // Walking fills the count, so the giant smashes on arrival instead of waiting out an
        // interval left from the last target.
        dt = 1.f;
    }
}

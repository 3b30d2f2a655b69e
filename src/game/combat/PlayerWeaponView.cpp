#include "game/combat/PlayerWeaponView.h"

#include <limits>

#include "game/combat/AnimHashs.h"
#include "game/combat/PlayerController.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerPuppetBehaviour.h"
#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/Controller.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ragdoll/Puppet.h"

void PlayerWeaponView::OnEnable() {
    playerView = GetComponent<PlayerView>();
    Listen(BattleController::OnBattleStart, [this] {
        PlayerView* pv = playerView.get();
        if (!pv) return;
        if (!pv->isNewSystem)
            if (Puppet* p = pv->puppetMaster.get()) p->SetMode(PuppetMode::Active);
        pv->isToAttack = true;
    });
}

void PlayerWeaponView::Awake() {
    RegisterMessage("OnReadyToHit", [this] { UpdateAttackInterval(); });
}

void PlayerWeaponView::UpdateAttackInterval() {
    dt = 0.f;
    if (PlayerView* pv = playerView.get()) pv->currentAttackInterval = Random::Range(minTimeToAttack, maxTimeToAttack);
}

void PlayerWeaponView::Update() {
    if (PlayerView* pv = playerView.get()) pv->ForEachStrikePoint([this](const Vector3& p, bool wall) { CalculateAttack(p, wall); });
}

void PlayerWeaponView::CalculateAttack(const Vector3& target, bool wall) {
    PlayerView& pv = *playerView;
    Animator* anim = pv.anim.get();
    if (attackType == AttackTypes::LongRange) {
        if (anim) anim->SetBool(AnimHashs::WalkHash, false);
        Controller* c = Controller::self();
        PlayerController* pc = c ? c->playerController() : nullptr;
        if (!pc) return;
        // How far the nearest thing to throw at within range is: an opponent,
        // or the wall point itself once only troops on walls are left (the
        // opponent query never offers a troop, so throwers would stand by a
        // wall for ever). None in range: infinity.
        const Vector3 at = pv.AnimPosition();
        float nearest = std::numeric_limits<float>::infinity();
        if (!wall) {
            if (PlayerView* o = pc->GetClosestOpponent(pv, at, attackRange)) nearest = glm::distance(o->AnimPosition(), at);
        } else if (const float d = glm::length(Vector3(target.x - at.x, 0.f, target.z - at.z)); d <= attackRange) {
            nearest = d;
        }
        // Throws fall short of the far edge of the range: walk on until well
        // inside it (closer still to a wall: a throw at stones has no body to
        // measure its strength by but the point's distance).
        const float standWithin = wall ? std::min(attackRange * kStandWithin, kWallThrowDistance) : attackRange * kStandWithin;
        if (nearest > standWithin)
            AdvanceInto(target);
        else if (m_advancing) {
            m_advancing = false;
            pv.SetAgentEnabled(false);
        }
        if (nearest > attackRange) return;
        if (dt < 1.f) {
            dt += Time::deltaTime() * 0.5f;
        } else {
            dt = 0.f;
            pv.isHitting = true;
            if (Animator* a = pv.attackAnim.get()) a->SetTrigger(AnimHashs::AttackHash);
        }
        PlayerView* close = closePlayer.get();
        if (close && !close->isDead && glm::distance(close->AnimPosition(), pv.AnimPosition()) <= minDistance)
            pv.FaceTowards(close->RootPosition(), false);
        else
            pv.FaceTowards(target, false);
        return;
    }
    if (!pv.isToMove) pv.UpdateDestination(pv.RootPosition());
    const bool recovered = pv.isNewSystem || !pv.playerPuppetBehaviour || pv.playerPuppetBehaviour->fullyRecovered;
    if (!recovered || !pv.weaponHoldingPosition) return;
    const float d = glm::distance(target, pv.RootPosition());
    if (BeforeReach(target, d)) return;
    if (d <= PlayerView::StrikeDistance(minDistanceToAttack, wall)) {
        Attack(target);
    } else if (!pv.isHitting) {
        pv.SetAgentEnabled(true);
        pv.UpdateDestination(target);
        if (anim) anim->SetBool(AnimHashs::WalkHash, true);
        dt = 1.f;
    }
}

// A thrower with nothing in range walks towards its target until something
// is: two armies of throwers out of each other's reach would otherwise stand
// for ever. A troop on a wall keeps its place.
void PlayerWeaponView::AdvanceInto(const Vector3& target) {
    PlayerView& pv = *playerView;
    if (pv.isWallTroop || !pv.isToMove || !pv.agent) return;
    m_advancing = true;
    pv.SetAgentEnabled(true);
    pv.UpdateDestination(target);
    if (Animator* anim = pv.anim.get()) anim->SetBool(AnimHashs::WalkHash, true);
}

void PlayerWeaponView::Attack(const Vector3& target) {
    PlayerView& pv = *playerView;
    pv.SetAgentEnabled(false);
    if (Animator* anim = pv.anim.get()) anim->SetBool(AnimHashs::WalkHash, false);
    if (dt >= 1.f) {
        pv.FaceTowards(target, true);
        pv.isHitting = true;
        pv.hittingDt = 0.f;
        if (Animator* a = pv.attackAnim.get(); a && a->enabled()) a->SetTrigger(AnimHashs::AttackHash);
        UpdateAttackInterval();
    } else {
        dt += Time::deltaTime() / std::max(0.01f, pv.currentAttackInterval);
    }
}

void PlayerWeaponView::LateUpdate() {
    PlayerView* pv = playerView.get();
    if (attackType != AttackTypes::LongRange || !pv || !pv->isToAttack) return;
    Controller* c = Controller::self();
    PlayerController* pc = c ? c->playerController() : nullptr;
    closePlayer = pc ? pc->CheckIfOpponentIsClose(*pv, minDistance) : nullptr;
}

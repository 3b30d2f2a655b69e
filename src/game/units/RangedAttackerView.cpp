/*
 * Runs a repeating attack timer for a unit that fights from a distance and keeps it facing what it
 * shoots at. Update picks the target, a wall point or the engaged player, and CadenceStep advances
 * the timer, sets the attack trigger and turns the unit. LateUpdate refreshes closePlayer, so a
 * step works with the opponent found in an earlier frame.
 */
#include "game/units/RangedAttackerView.h"

#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/units/UnitLink.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void RangedAttackerView::Awake() {
    if (!playerView) playerView = GetComponent<PlayerView>();
}

void RangedAttackerView::Update() {
    PlayerView* pv = playerView.get();
    if (!pv || pv->isDead || !pv->isToAttack) return;
    if (pv->self && UnitLink::OnlyWallTroopsRemainning()) {
        WallView* wall = pv->engagedWithWall.get();
        Transform* point = UnitLink::WallPoint(*pv);
        if (!wall || wall->isBroken || !point) return;
        CadenceStep(*point);
    }
    PlayerView* target = pv->engagedWithPlayer.get();
    if (target && !target->isDead) CadenceStep(*UnitLink::Root(*target));
}

void RangedAttackerView::LateUpdate() {
    if (PlayerView* pv = playerView.get()) closePlayer = UnitLink::CheckIfOpponentIsClose(*pv, minDistance);
}

void RangedAttackerView::CadenceStep(const Transform& target) {
    PlayerView& pv = *playerView;
    // dt is the elapsed fraction of one interval, not seconds: with cadence 2 a frame of 0.02 s
    // adds 0.01, and the trigger is set on the first step after dt has reached 1.
    if (dt < 1.f) {
        dt += Time::deltaTime() / cadence;
    } else {
        dt = 0.f;
        if (Animator* a = UnitLink::AttackAnim(pv)) a->SetTrigger(UnitLink::kAttackHash);
    }
    PlayerView* close = closePlayer.get();
    Transform& root = *UnitLink::Root(pv);
    // Measured again here because closePlayer may have died or moved away since LateUpdate stored
    // it.
    isCloseNow = close && !close->isDead &&
                 glm::length(UnitLink::Anim(*close)->position() - UnitLink::Anim(pv)->position()) <= minDistance;
    if (isCloseNow)
        UnitLink::Anim(pv)->SetRotation(UnitLink::LookAt(root.position(), UnitLink::Root(*close)->position()));
    else
        root.SetRotation(UnitLink::LookAt(root.position(), target.position()));
}

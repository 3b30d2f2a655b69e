/*
 * Runs the shared approach of charging units: each frame it picks a target and hands its position
 * to the subclass's ApproachStep, which can use WalkTo and StandStill to move or stop.
 */
#include "game/units/ChargerApproach.h"

#include "game/combat/AnimHashs.h"
#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/units/UnitLink.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

void ChargerApproach::Awake() {
    if (!playerView) playerView = GetComponent<PlayerView>();
}

void ChargerApproach::Update() {
    PlayerView* pv = playerView.get();
    if (!pv || pv->isDead || !pv->isToAttack) return;
    if (pv->self && UnitLink::OnlyWallTroopsRemainning()) {
        WallView* wall = pv->engagedWithWall.get();
        Transform* point = UnitLink::WallPoint(*pv);
        // A broken or missing wall ends the frame here, without turning to an opponent.
        if (!wall || wall->isBroken || !point) return;
        ApproachStep(point->position());
        // The wall step can kill the unit, as a bomb carrier's blast does, and a dead unit must
        // not take a second step.
        if (pv->isDead) return;
    }
    PlayerView* target = pv->engagedWithPlayer.get();
    if (target && !target->isDead) ApproachStep(target->RootPosition());
}

void ChargerApproach::WalkTo(const Vector3& target) {
    PlayerView& pv = *playerView;
    pv.SetAgentEnabled(true);
    pv.UpdateDestination(target);
    if (Animator* a = pv.anim.get()) a->SetBool(AnimHashs::WalkHash, true);
}

void ChargerApproach::StandStill() {
    PlayerView& pv = *playerView;
    pv.SetAgentEnabled(false);
    // The destination is moved to the body as well, so no old target is left for when the agent is
    // switched on again.
    pv.UpdateDestination(pv.RootPosition());
    if (Animator* a = pv.anim.get()) a->SetBool(AnimHashs::WalkHash, false);
}

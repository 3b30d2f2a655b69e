/*
 * Walks a bomb carrier to its target and sets the bomb off at close range. ApproachStep walks
 * until minDistanceToAttack, stands still, waits for the timer dt to fill, then triggers the
 * attack animation and calls BlustBomb, which passes the carrier and the blast range to
 * BombCarrierView.
 */
#include "game/units/PlayerBombCarrierView.h"

#include "game/combat/AnimHashs.h"
#include "game/combat/PlayerPuppetBehaviour.h"
#include "game/combat/PlayerView.h"
#include "game/units/BombCarrierView.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"

void PlayerBombCarrierView::Awake() {
    ChargerApproach::Awake();
    RegisterMessage("OnDead", [this] { OnDead(); });
}

void PlayerBombCarrierView::ApproachStep(const Vector3& target) {
    PlayerView& pv = *playerView;
    if (!pv.isToMove) pv.UpdateDestination(pv.RootPosition());
    // Recovery is checked only for an old-system unit that has a puppet behaviour; others count as
    // standing.
    const bool onFeet = pv.isNewSystem || !pv.playerPuppetBehaviour || pv.playerPuppetBehaviour->fullyRecovered;
    if (!onFeet || !pv.weaponHoldingPosition) return;
    if (glm::distance(target, pv.RootPosition()) <= minDistanceToAttack) {
        StandStill();
        if (dt < 1.f) {
            dt += Time::deltaTime() / std::max(0.01f, pv.currentAttackInterval);
            return;
        }
        pv.FaceTowards(target, true);
        pv.isHitting = true;
        if (Animator* a = pv.attackAnim.get(); a && a->enabled()) a->SetTrigger(AnimHashs::AttackHash);
        BlustBomb();
        return;
    }
    if (pv.isHitting) return;
    WalkTo(target);
    // Walking keeps the timer full, so the bomb goes off on the first step within range without
    // waiting out the interval.
    dt = 1.f;
}

void PlayerBombCarrierView::BlustBomb() {
    if (ParticleSystem* fuse = carrierBombParticle.get()) fuse->Stop();
    PlayerView* pv = playerView.get();
    BombCarrierView* bomb = carrierBomb ? carrierBomb->GetComponent<BombCarrierView>() : nullptr;
    if (pv && bomb) bomb->BlastTheBomb(*pv, bombBlastAffectRange);
}

void PlayerBombCarrierView::MoveBombTo(bool onHit) {
    GameObject* bomb = carrierBomb.get();
    GameObject* to = (onHit ? playerBombStickCarrierOnHit : playerBombStickCarrierOnIdle).get();
    if (!bomb || !to) return;
    bomb->transform().SetLocalPosition(Vector3(0.f));
    bomb->transform().SetLocalRotation(Quat::identity);
    bomb->transform().SetParent(&to->transform(), true);
}

// Puts out the fuse and levels the bomb but does not call BlustBomb, so this handler starts no
// blast.
void PlayerBombCarrierView::OnDead() {
    if (ParticleSystem* fuse = carrierBombParticle.get()) fuse->Stop();
    if (carrierBomb) carrierBomb->transform().SetLocalRotation(Quat::identity);
}

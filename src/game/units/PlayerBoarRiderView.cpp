/*
 * Drives a mounted charger. Update keeps the boar's run animation and dust in step with the agent
 * and death state, then hands over to ChargerApproach. ApproachStep rides while the target is
 * beyond minDistanceToAttack and otherwise calls Charge, which speeds up until minDistanceToHit
 * and strikes there. Both share dt as the strike timer: riding fills it to 1, so the first strike
 * after a ride needs no wait, and each strike empties it.
 */
#include "game/units/PlayerBoarRiderView.h"

#include "game/combat/AnimHashs.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerView.h"
#include "game/units/BoarRiderView.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/render/ParticleSystem.h"

void PlayerBoarRiderView::Awake() {
    ChargerApproach::Awake();
    RegisterMessage("OnDead", [this] { OnDead(); });
}

void PlayerBoarRiderView::OnEnable() {
    // The subscription lives in m_battleOver and is reset in OnDisable, so a disabled rider no
    // longer reacts to the end of a battle.
    m_battleOver = EventSubscription(BattleController::OnBattleOver, [this] {
        levelComplete = true;
        if (PlayerView* pv = playerView.get()) {
            pv->SetAgentEnabled(false);
            if (Puppet* p = pv->puppetMaster.get()) p->SetMode(PuppetMode::Active);
        }
    });
}

void PlayerBoarRiderView::OnDisable() { m_battleOver.Reset(); }

void PlayerBoarRiderView::Dust(bool on) {
    ParticleSystem* ps = boarRunParticke.get();
    if (!ps) return;
    // ApproachStep asks for dust on every riding step, so Play is issued only when the system is
    // not already playing.
    if (on && !ps->isPlaying()) ps->Play();
    if (!on) ps->Stop();
}

void PlayerBoarRiderView::Update() {
    PlayerView* pv = playerView.get();
    if (!pv) return;
    if (isRun && !pv->isDead) pv->isToMove = true;
    Animator* b = boarAnim.get();
    if (!pv->agentEnabled()) {
        if (b) b->SetBool(AnimHashs::BoarRunHash, false);
        Dust(false);
    }
    // Returning here keeps a dead rider out of the base update, and so out of its approach logic.
    if (pv->isDead) {
        pv->SetAgentEnabled(false);
        if (b) b->SetBool(AnimHashs::BoarRunHash, false);
        Dust(false);
        return;
    }
    ChargerApproach::Update();
}

void PlayerBoarRiderView::ApproachStep(const Vector3& target) {
    PlayerView& pv = *playerView;
    if (!pv.isToMove) pv.UpdateDestination(pv.RootPosition());
    if (!pv.weaponHoldingPosition) return;
    // With the default distances, a target 6 away is ridden at, one 3 away is charged at
    // attackForce, and one 1.5 away is struck.
    if (glm::distance(target, pv.RootPosition()) <= minDistanceToAttack) {
        Charge(target);
        return;
    }
    pv.movementSpeed = kRideSpeed;
    if (pv.isHitting) return;
    WalkTo(target);
    if (Animator* b = boarAnim.get()) b->SetBool(AnimHashs::BoarRunHash, true);
    // Rearms the boar's own hit animation, which Charge starts only on the first strike after a
    // ride.
    isAttackHit = false;
    Dust(true);
    dt = 1.f;
}

void PlayerBoarRiderView::Charge(const Vector3& target) {
    PlayerView& pv = *playerView;
    pv.FaceTowards(target, true);
    if (glm::distance(target, pv.RootPosition()) > minDistanceToHit) {
        pv.movementSpeed = attackForce;
        return;
    }
    if (Animator* a = pv.anim.get()) a->SetBool(AnimHashs::WalkHash, false);
    if (dt < 1.f) {
        // dt is the elapsed fraction of the interval: at 2 s, a 0.02 s frame adds 0.01, so about
        // 100 frames pass between strikes. The 0.01 floor avoids dividing by zero.
        dt += Time::deltaTime() / std::max(0.01f, pv.currentAttackInterval);
        return;
    }
    pv.SetAgentEnabled(false);
    pv.movementSpeed = kRideSpeed;
    pv.UpdateDestination(pv.RootPosition());
    Animator* b = boarAnim.get();
    if (!isAttackHit) {
        isAttackHit = true;
        if (b) {
            b->SetBool(AnimHashs::BoarRunHash, false);
            b->SetBool(AnimHashs::BoarHitHash, true);
        }
        if (BoarRiderView* r = boarRiderView.get()) r->isHitForceNow = true;
    }
    pv.FaceTowards(target, true);
    pv.isHitting = true;
    if (Animator* a = pv.attackAnim.get(); a && a->enabled()) a->SetTrigger(AnimHashs::AttackHash);
    dt = 0.f;
    pv.currentAttackInterval = Random::Range(minTimeToAttack, maxTimeToAttack);
}

void PlayerBoarRiderView::BoarAttackStart() {
    PlayerView* pv = playerView.get();
    Animator* a = pv ? pv->attackAnim.get() : nullptr;
    if (!a) return;
    // The animator is enabled first, because Charge skips the trigger on a disabled one.
    a->SetEnabled(true);
    a->SetTrigger(AnimHashs::AttackHash);
}

void PlayerBoarRiderView::BoarAttackDone() {
    if (Animator* b = boarAnim.get()) b->SetBool(AnimHashs::BoarHitHash, false);
    if (BoarRiderView* r = boarRiderView.get()) r->isHitForceNow = true;
}

void PlayerBoarRiderView::OnDead() {
    PlayerView* pv = playerView.get();
    if (!pv) return;
    pv->SetAgentEnabled(false);
    Animator* b = boarAnim.get();
    if (b) b->SetBool(AnimHashs::BoarRunHash, false);
    if (Animator* a = pv->attackAnim.get()) a->SetTrigger(AnimHashs::DeadHash);
    if (b) b->SetTrigger(AnimHashs::BoarDieHash);
    // Unparents the boar, so it no longer follows the rider's transform.
    if (GameObject* o = boar.get()) o->transform().SetParent(nullptr, true);
    for (const Ref<GameObject>& h : holderList)
        if (GameObject* o = h.get()) o->SetActive(false);
}

/*
 * Takes a ragdoll unit through falling, lying, getting up and full recovery. A blow through Fall
 * or too much tilt in OnFixedStep sets hasFallen; CountGetUp ends that phase and starts the ramp
 * that brings the pins back. Once the body is upright, ResetHolders returns the holders to their
 * places and then sets fullyRecovered, which attackers wait for.
 */
#include "game/combat/PlayerPuppetBehaviour.h"

#include "game/combat/PlayerView.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/CenterOfMassTracker.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/tween/TweenSystem.h"

namespace {
TweenSystem* Tweens(const Component& c) {
    Engine* e = c.scene().engine();
    return e ? e->GetSystem<TweenSystem>() : nullptr;
}
}  // namespace

// Losing balance lets go of the pins altogether but leaves some muscle strength, so the body drops
// without going fully limp.
PlayerPuppetBehaviour::PlayerPuppetBehaviour() {
    onLoseBalance.pinWeight = 0.f;
    onLoseBalance.muscleWeight = 0.35f;
    onLoseBalance.wakeUp = true;
}

// The holders' local positions are noted here, before a fall can move them, because ResetHolders
// brings them back to these values.
void PlayerPuppetBehaviour::OnInitiate() {
    if (CenterOfMassTracker* c = centerOfMass.get()) c->Initiate(groundLayers);
    PlayerView* pv = playerView.get();
    if (!pv) return;
    if (GameObject* h = pv->holder1.get()) {
        pv->holder1InitialPosition = h->transform().localPosition();
        holder1Rb = h->GetComponent<Rigidbody>();
    }
    if (GameObject* h = pv->holder2.get()) {
        pv->holder2InitialPosition = h->transform().localPosition();
        holder2Rb = h->GetComponent<Rigidbody>();
    }
}

void PlayerPuppetBehaviour::Fall(const Vector3& direction, float force) {
    Puppet* p = puppet();
    PlayerView* pv = playerView.get();
    if (!p || !pv || pv->isDead) return;
    // A return move still running from an earlier fall would set fullyRecovered on completion, in
    // the middle of this one.
    if (GameObject* h = pv->holder1.get())
        if (TweenSystem* t = Tweens(*this)) t->Kill(&h->transform());
    getUpDt = 0.f;
    hasGotUp = false;
    fullyRecovered = false;
    if (Animator* a = pv->attackAnim.get()) a->SetEnabled(false);
    p->pinWeight = pv->normalPinWeight;
    // A finished ramp keeps OnFixedStep from raising the pin weight again while the body is
    // falling.
    m_pinRamp = 1.f;
    p->AddForce(0, direction * (force * kForceToImpulse * kKnockScale), ForceMode::Impulse);
    hasFallen = true;
}

void PlayerPuppetBehaviour::CountGetUp(float step) {
    // Half the step is added, so lying down lasts 2 seconds: at a step of 0.02 that is about 100
    // calls.
    if (getUpDt < 1.f) getUpDt += step * 0.5f;
    if (getUpDt < 1.f) return;
    hasFallen = false;
    hasGotUp = true;
    getUpDt = 0.f;
    m_pinRamp = 0.f;
    if (PlayerView* pv = playerView.get()) pv->GetUp();
}

void PlayerPuppetBehaviour::OnFixedStep(float step) {
    Puppet* p = puppet();
    PlayerView* pv = playerView.get();
    if (!p || !pv || pv->isDead) return;
    // Without a tracker the body counts as upright, so it cannot lose its balance by tilt alone.
    const float tilt = centerOfMass ? centerOfMass->angle() : 0.f;
    if (hasFallen) {
        CountGetUp(step);
    } else if (tilt > loseBalanceAngle && fullyRecovered) {
        onLoseBalance.Trigger(*p);
        // Pushed over without a blow: down like a knock-down.
        hasFallen = true;
        fullyRecovered = false;
        getUpDt = 0.f;
        if (Animator* a = pv->attackAnim.get()) a->SetEnabled(false);
        pv->Fall();
        CountGetUp(step);
    }
    // A knocked body keeps some pin weight until it really tips over; then the pins are released.
    // The test on pinWeight avoids triggering again once they are at 0.
    if (hasFallen && tilt > loseBalanceAngle && p->pinWeight > 0.f) onLoseBalance.Trigger(*p);
    if (m_pinRamp < 1.f) {
        // Standing up: pins and muscles come back together.
        m_pinRamp = std::min(1.f, m_pinRamp + step / getUpSeconds);
        p->pinWeight = m_pinRamp;
        // Muscles only rise: at 0.35 they stay there until the ramp passes 0.35, then follow it up
        // to 1.
        p->muscleWeight = std::max(p->muscleWeight, m_pinRamp);
    }
    if (tilt < 10.f && hasGotUp && !hasFallen && m_pinRamp >= 1.f) {
        // Standing pinned to the animation (normalPinWeight is what a knocked
        // body keeps; awake at that it would sag over), until the puppet sleeps.
        p->pinWeight = 1.f;
        p->muscleWeight = 1.f;
        // Cleared so that the holders are reset once per recovery and not on every upright step.
        hasGotUp = false;
        ResetHolders();
    }
    // A kinematic puppet, as in the berserker's leap, does not pull the animation after it.
    if (p->mode() != PuppetMode::Active || !p->targetRoot || p->muscles.empty()) return;
    Rigidbody* first = p->muscles[0].rigidbody;
    if (!first) return;
    // Keep the animation with the body, so it gets up where it fell.
    Transform* root = p->targetRoot;
    const Vector3 rp = root->position(), bp = first->position();
    const Vector3 d(bp.x - rp.x, 0.f, bp.z - rp.z);
    // At a step of 0.02 the root covers a fifth of the horizontal gap, so a gap of 1 shrinks to
    // 0.8 and then 0.64 while the body lies still.
    if ((hasFallen || hasGotUp) && glm::length(d) > minDistanceToStick)
        root->SetPosition(rp + d * Mathf::Clamp01(step / 0.1f));
    velocity = glm::length(p->MuscleVelocity(0));
    moving = velocity > 1.f;
}

void PlayerPuppetBehaviour::ResetHolders() {
    PlayerView* pv = playerView.get();
    if (!pv || pv->isDead) return;
    // Kinematic bodies are no longer driven by physics, which would work against the moves below.
    for (Rigidbody* rb : {holder1Rb.get(), holder2Rb.get()})
        if (rb) rb->SetIsKinematic(true);
    GameObject* h1 = pv->holder1.get();
    GameObject* h2 = pv->holder2.get();
    TweenSystem* tw = Tweens(*this);
    if (h2) {
        h2->transform().SetLocalRotation(Quat::identity);
        if (tw) tw->LocalMove(h2->transform(), pv->holder2InitialPosition, 0.6f);
    }
    Ref<PlayerPuppetBehaviour> me(this);
    // Runs when the first holder arrives, 0.6 s later, so the unit may have died or gone by then.
    // The agent is brought to the body before fullyRecovered lets the attackers use it again.
    auto done = [me] {
        PlayerPuppetBehaviour* b = me.get();
        PlayerView* v = b ? b->playerView.get() : nullptr;
        if (!v || v->isDead) return;
        v->BringAgentToBody();
        b->fullyRecovered = true;
        if (Animator* a = v->attackAnim.get()) {
            a->Rebind();
            a->SetEnabled(true);
        }
        // The attack starts again from its ready pose: a swing the fall cut off
        // never reached the event that says so, and the unit would not swing again.
        v->weaponHoldingPosition = true;
        v->FullRecovery();
        if (Puppet* p = b->puppet()) b->onFullRecovery.Trigger(*p);
    };
    // With no first holder or no tween system there is no move to wait for, and recovery completes
    // at once.
    if (h1 && tw) {
        tw->Kill(&h1->transform());
        h1->transform().SetLocalRotation(Quat::identity);
        tw->LocalMove(h1->transform(), pv->holder1InitialPosition, 0.6f).SetLink(*h1).OnComplete(done);
    } else {
        done();
    }
}

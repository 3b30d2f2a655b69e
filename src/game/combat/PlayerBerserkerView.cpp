/*
 * Gives an attacker one opening leap and moves its two axes between hands and holders. BeforeReach
 * decides when the leap starts and answers true while it lasts; Jump hands the body over to the
 * animation and starts a tween that ends in Land, which gives the body back to the ragdoll.
 * isJumping marks the time in the air, and alreadyJumped keeps the leap from repeating. The axes
 * go to the hands on a fall or at the end of a battle, and to the holders on full recovery.
 */
#include "game/combat/PlayerBerserkerView.h"

#include "game/combat/ActiveRagdollView.h"
#include "game/combat/AnimHashs.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/scene/UnitRig.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/tween/TweenSystem.h"

namespace {
// Zero Euler angles and the identity are the same orientation, so with either flag the axe ends on
// the origin and axes of its new parent. A missing axe or mount changes nothing.
void PlaceAt(GameObject* axe, GameObject* at, bool identity) {
    if (!axe || !at) return;
    axe->transform().SetParent(&at->transform(), false);
    axe->transform().SetLocalPosition(Vector3(0.f));
    if (identity) axe->transform().SetLocalRotation(Quat::identity);
    else axe->transform().SetLocalEulerAngles(Vector3(0.f));
}
}  // namespace

void PlayerBerserkerView::Awake() {
    PlayerWeaponView::Awake();
    RegisterMessage("OnFall", [this] { SetAxesToHand(); });
    RegisterMessage("OnFullRecovery", [this] { SetAxesToHolder(); });
}

void PlayerBerserkerView::OnEnable() {
    PlayerWeaponView::OnEnable();
    alreadyJumped = false;
    Listen(BattleController::OnBattleOver, [this] { SetAxesToHand(); });
}

// With the default of 10, a target at 12 gives false and leaves the leap unspent, so a later call
// at 9 can still start it.
bool PlayerBerserkerView::BeforeReach(const Vector3&, float d) {
    if (isJumping) return true;
    if (alreadyJumped || d > minDistanceToJump) return false;
    alreadyJumped = true;
    Jump(d);
    return true;
}

// Height plays no part in the direction: from (0, 0, 0) to a target at (0, 2, 10) the line is +z
// and the result is (0, 2, 5).
Vector3 PlayerBerserkerView::LandingPoint(const Vector3& from, const Vector3& target) {
    Vector3 flat(target.x - from.x, 0.f, target.z - from.z);
    const float len = glm::length(flat);
    // Straight on top of it has no line: the player's own case, short along -z.
    const Vector3 dir = len > 1e-4f ? flat / len : Vector3(0.f, 0.f, 1.f);
    return target - dir * kLandShort;
}

void PlayerBerserkerView::Jump(float d) {
    PlayerView& pv = *playerView;
    isJumping = true;
    // The body rides the animation exactly while in the air (the tie of the
    // ragdoll to the animated body): a puppet goes kinematic, a joint rig static.
    if (Puppet* p = pv.puppetMaster.get()) p->SetMode(PuppetMode::Kinematic);
    if (Brenmoor::ActiveRagdollView* r = pv.activeRagdoll.get()) r->SetStatic(true);
    // The destination becomes the place it stands on, so no earlier walking goal stays set during
    // the flight.
    pv.UpdateDestination(pv.RootPosition());
    if (Animator* a = pv.anim.get()) a->SetBool(AnimHashs::WalkHash, false);

    Controller* c = Controller::self();
    PlayerController* pc = c ? c->playerController() : nullptr;
    GameObject* aim = nullptr;
    if (pv.self && pc && pc->OnlyWallTroopsRemainning())
        aim = pv.engagedWallPoint.get();
    else if (PlayerView* t = pv.engagedWithPlayer.get(); t && t->anim)
        aim = &t->anim->gameObject();
    // Having nothing to aim at still uses up the leap, since alreadyJumped is set before Jump is
    // called.
    if (!aim) {
        Land();
        return;
    }
    // Everything that carries the body moves by the same offset: the animated
    // character, and on a joint rig its physical skeleton too.
    std::vector<Transform*> moved;
    if (pv.anim) moved.push_back(&pv.anim->transform());
    if (const UnitRig* rig = pv.GetComponent<UnitRig>(); rig && rig->jointRig && rig->ragdollRoot)
        moved.push_back(&rig->ragdollRoot->transform());
    const Vector3 from = pv.anim ? pv.anim->transform().position() : pv.RootPosition();
    const Vector3 land = LandingPoint(pv.RootPosition(), aim->transform().position());
    // Height is taken from the animated character to the aim, while x and z run from the body root
    // to the landing point.
    const Vector3 delta(land.x - pv.RootPosition().x, aim->transform().position().y - from.y, land.z - pv.RootPosition().z);
    auto applied = std::make_shared<Vector3>(0.f);
    // The completion runs later, when this component may be gone, so it holds a Ref and checks it.
    Ref<PlayerBerserkerView> me(this);
    // Duration follows distance: a leap from 10 away lasts 10 / 5 = 2 seconds, and a very near one
    // at least 0.05.
    TweenSystem::Of(gameObject())
        .To([] { return 0.f; },
            [moved, delta, applied](float t) {
                // Out-expo across the ground, one hop of kJumpHeight over it.
                const Vector3 now = delta * Evaluate(Ease::OutExpo, t) + Vector3(0.f, 4.f * kJumpHeight * t * (1.f - t), 0.f);
                // Adding only the change since the last tick keeps the offsets between the moved
                // transforms. At t = 0.5 the hop is 4 * 5 * 0.25 = 5, its peak, and at t = 1 it is
                // back to 0.
                for (Transform* m : moved) m->SetPosition(m->position() + now - *applied);
                *applied = now;
            },
            1.f, std::max(0.05f, d / kJumpSpeed))
        .SetEase(Ease::Linear)
        .SetLink(gameObject())
        .OnComplete([me] {
            if (PlayerBerserkerView* b = me.get()) b->Land();
        });
}

void PlayerBerserkerView::Land() {
    PlayerView* pv = playerView.get();
    // A unit that died in the air, or is caught by game over, is not made active again.
    if (!pv || pv->isDead || GlobalData::isInGameOver) return;
    if (Puppet* p = pv->puppetMaster.get()) p->SetMode(PuppetMode::Active);
    if (Brenmoor::ActiveRagdollView* r = pv->activeRagdoll.get()) r->SetStatic(false);
    isJumping = false;
}

void PlayerBerserkerView::SetAxesToHand() {
    PlaceAt(rightBerserker.get(), rightHandBerserkerTransform.get(), false);
    PlaceAt(leftBerserker.get(), leftHandBerserkerTransform.get(), false);
}

void PlayerBerserkerView::SetAxesToHolder() {
    PlayerView* pv = playerView.get();
    if (GlobalData::isInGameOver || !pv || pv->isDead) return;
    PlaceAt(rightBerserker.get(), rightHolderBerserkerTransform.get(), true);
    PlaceAt(leftBerserker.get(), leftHolderBerserkerTransform.get(), true);
}

// Turns each axe a quarter about y in 0.2 s, holds it for 1 s and turns it back in 0.2 s, ending
// at the zero rotation PlaceAt gives.
void PlayerBerserkerView::RotateAxe() {
    for (GameObject* axe : {rightBerserker.get(), leftBerserker.get()}) {
        if (!axe) continue;
        Transform& t = axe->transform();
        TweenSystem& tw = TweenSystem::Of(*axe);
        tw.LocalRotate(t, Vector3(0.f, -90.f, 0.f), 0.2f).SetEase(Ease::Linear).SetLink(*axe).OnComplete([&t, axe] {
            TweenSystem::Of(*axe).LocalRotate(t, Vector3(0.f), 0.2f).SetEase(Ease::Linear).SetDelay(1.f).SetLink(*axe);
        });
    }
}

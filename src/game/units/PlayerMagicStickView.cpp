/*
 * Fires the mage's blast and moves the stick between hand and holder. Start settles which particle
 * system belongs to the unit's side, and MagicStick later replays that one at the body root while
 * a coroutine ends the hit volume. Fall and recovery messages swap the stick's parent
 * independently of the blast.
 */
#include "game/units/PlayerMagicStickView.h"

#include "game/combat/PlayerView.h"
#include "game/effects/EffectLooks.h"
#include "game/units/UnitLink.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace {
// The pose object just lends its local position and rotation; with none, the stick sits unturned
// at the parent's origin.
void PlaceAt(GameObject& o, Transform& parent, const GameObject* pose) {
    o.transform().SetParent(&parent, false);
    o.transform().SetLocalPosition(pose ? pose->transform().localPosition() : Vector3(0.f));
    o.transform().SetLocalRotation(pose ? pose->transform().localRotation() : Quat::identity);
}
}  // namespace

void PlayerMagicStickView::Awake() {
    if (!playerView) playerView = GetComponent<PlayerView>();
    RegisterMessage("OnFall", [this] { SetMagicStickToHand(); });
    RegisterMessage("OnFullRecovery", [this] { SetMagicStickToHolder(); });
}

void PlayerMagicStickView::Start() {
    if (blue) blue->gameObject().SetActive(false);
    if (red) red->gameObject().SetActive(false);
    // A unit without a PlayerView gets red, as does one whose self is false.
    ps = playerView && playerView->self ? blue : red;
    if (ps) ps->gameObject().SetActive(true);
}

void PlayerMagicStickView::MagicStick() {
    PlayerView* pv = playerView.get();
    if (!pv || !effect || !shootCollider) return;
    const Transform& root = *UnitLink::Root(*pv);
    effect->transform().SetPositionAndRotation(root.position(), root.rotation());
    if (ParticleSystem* p = ps.get()) EffectLooks::Replay(p->gameObject());
    shootCollider->SetActive(true);
    // The volume has to be closed by a coroutine, since MagicStick itself returns at once.
    StartCoroutine(CloseBlast());
}

Coroutine PlayerMagicStickView::CloseBlast() {
    co_await WaitForSeconds{kBlastSeconds};
    if (shootCollider) shootCollider->SetActive(false);
}

void PlayerMagicStickView::SetMagicStickToHand() {
    if (stick && rightHand) PlaceAt(*stick, rightHand->transform(), rightHandMagicStickTransform.get());
}

void PlayerMagicStickView::SetMagicStickToHolder() {
    PlayerView* pv = playerView.get();
    if (stick && pv && pv->holder1) PlaceAt(*stick, pv->holder1->transform(), holderMagicStickTransform.get());
}

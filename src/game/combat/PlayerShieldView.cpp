/*
 * Re-parents the shield to the hand on OnFall and to the holder on OnFullRecovery, with a separate
 * pose object giving its local offset in each place.
 */
#include "game/combat/PlayerShieldView.h"

#include "game/combat/PlayerView.h"
#include "platform/core/GameObject.h"

void PlayerShieldView::Awake() {
    RegisterMessage("OnFall", [this] { SetShieldToHand(); });
    RegisterMessage("OnFullRecovery", [this] { SetShieldToHolder(); });
}

void PlayerShieldView::Place(GameObject* parent, GameObject* pose) {
    GameObject* s = shield.get();
    if (!s || !parent) return;
    s->transform().SetParent(&parent->transform(), false);
    // Without a pose object, no local position or rotation is written here.
    if (pose) {
        s->transform().SetLocalPosition(pose->transform().localPosition());
        s->transform().SetLocalRotation(pose->transform().localRotation());
    }
}

void PlayerShieldView::SetShieldToHand() { Place(rightHand.get(), rightHandShieldTransform.get()); }
void PlayerShieldView::SetShieldToHolder() { Place(holder.get(), holderShieldTransform.get()); }

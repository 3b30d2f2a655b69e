/*
 * Re-parents the katana as the fight changes: the OnFall and OnFullRecovery messages and the
 * battle-over event choose the hand or the holder, and Place does the move. RotateKatana is
 * separate and only turns the blade under its current parent.
 */
#include "game/combat/PlayerSamuraiView.h"

#include "game/combat/BattleController.h"
#include "game/combat/PlayerView.h"
#include "game/flow/GlobalData.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenSystem.h"

void PlayerSamuraiView::Awake() {
    RegisterMessage("OnFall", [this] { SetKatanaToHand(); });
    RegisterMessage("OnFullRecovery", [this] { SetKatanaToHolder(); });
}

void PlayerSamuraiView::OnEnable() { Listen(BattleController::OnBattleOver, [this] { SetKatanaToHand(); }); }

void PlayerSamuraiView::Place(GameObject* at) {
    GameObject* k = katana.get();
    if (!k || !at) return;
    k->transform().SetParent(&at->transform(), false);
    k->transform().SetLocalPosition(Vector3(0.f));
    k->transform().SetLocalRotation(Quat::identity);
    k->transform().SetLocalScale(Vector3(1.f));
}

void PlayerSamuraiView::SetKatanaToHand() { Place(rightHandKatanaTransform.get()); }

void PlayerSamuraiView::SetKatanaToHolder() {
    PlayerView* pv = playerView.get();
    // Refused after game over or death, so a late recovery can't undo SetKatanaToHand.
    if (GlobalData::isInGameOver || (pv && pv->isDead)) return;
    Place(holderKatanaTransform.get());
}

void PlayerSamuraiView::RotateKatana() {
    GameObject* k = katana.get();
    TweenSystem* tw = scene().engine() ? scene().engine()->GetSystem<TweenSystem>() : nullptr;
    if (!k || !tw) return;
    Transform* t = &k->transform();
    Ref<GameObject> link(k);
    // The twist takes 0.2 s, holds for 1 s and unwinds in 0.2 s. The callback looks the katana up
    // again through its Ref.
    tw->LocalRotate(*t, Vector3(0.f, 0.f, -90.f), 0.2f).SetEase(Ease::Linear).SetLink(*k).OnComplete([tw, link] {
        if (GameObject* g = link.get())
            tw->LocalRotate(g->transform(), Vector3(0.f), 0.2f).SetEase(Ease::Linear).SetDelay(1.f).SetLink(*g);
    });
}

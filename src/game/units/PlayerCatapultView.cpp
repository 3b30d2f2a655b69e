/*
 * Runs a catapult's stone and its collapse. Start shows the intact model, reserves stones and
 * loads the first one; Load remembers the spawned stone in currentStone, which Shoot and OnDead
 * later use. Death releases a stone still held and then calls Break, which swaps in the broken
 * model, plays the explosion and scatters the pieces.
 */
#include "game/units/PlayerCatapultView.h"

#include "game/combat/PlayerView.h"
#include "game/units/PoolController.h"
#include "game/units/StoneView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenSystem.h"

void PlayerCatapultView::Awake() {
    RangedAttackerView::Awake();
    RegisterMessage("OnDead", [this] { OnDead(); });
}

void PlayerCatapultView::Start() {
    SetCatapult(true);
    if (PoolController* pools = PoolController::Instance()) pools->Reserve(PoolController::Stone, 2);
    Load();
}

void PlayerCatapultView::SetCatapult(bool status) {
    if (catapultTransform) catapultTransform->SetActive(status);
    if (brokenCatapultTransform) brokenCatapultTransform->SetActive(!status);
    isBroken = !status;
}

void PlayerCatapultView::Load() {
    Log::Info("Load Catapult Stone");
    PlayerView* pv = playerView.get();
    PoolController* pools = PoolController::Instance();
    if (!pv || !pools || !spawnPoint) return;
    GameObject* o = pools->Spawn(PoolController::Stone, &spawnPoint->transform());
    if (!o) return;
    currentStone = o->GetComponent<StoneView>();
    currentStone->playerView = pv;
    o->transform().SetLocalScale(Vector3(1.f));
}

void PlayerCatapultView::Shoot() {
    PlayerView* pv = playerView.get();
    StoneView* stone = currentStone.get();
    // currentStone is not cleared after a shot, so IsHeldBy decides whether it is still this
    // unit's to throw.
    if (pv && stone && stone->IsHeldBy(*pv)) stone->Shoot(*pv, AttackTypes::ShortRange);
}

void PlayerCatapultView::OnDead() {
    PlayerView* pv = playerView.get();
    StoneView* stone = currentStone.get();
    if (pv && stone && stone->IsHeldBy(*pv)) stone->PlayerDead();
    // Its own death only (the relay reaches this unit's components alone).
    Break();
}

void PlayerCatapultView::Break() {
    // SetCatapult(false) sets isBroken, so a repeated call does not replay the explosion or throw
    // the pieces again.
    if (isBroken) return;
    SetCatapult(false);
    if (ParticleSystem* ps = explosionPS.get()) {
        ps->transform().SetPositionAndRotation(transform().position() + Vector3(0.f, 1.f, 0.f), Quat::identity);
        ps->gameObject().SetActive(true);
        ps->Play();
    }
    GameObject* broken = brokenCatapultTransform.get();
    if (!broken) return;
    // The planks fly apart and land around the frame.
    TweenSystem& tweens = TweenSystem::Of(*broken);
    for (Transform* piece : broken->transform().children()) {
        const Vector3 from = piece->localPosition();
        // Pushes each piece outward from the frame's centre with some scatter: one at x 0.5, z -1
        // lands between 0.5 and 1.7 in x and between -2.8 and -1.6 in z, at height 0.1.
        // TransformPoint then turns this local point into the world position for the jump.
        const Vector3 out(from.x * 2.2f + Random::Range(-0.6f, 0.6f), 0.1f, from.z * 2.2f + Random::Range(-0.6f, 0.6f));
        tweens.Jump(*piece, piece->parent()->TransformPoint(out), 1.2f, 1, 0.7f).SetLink(piece->gameObject());
    }
    // The callback holds a Ref and checks it, so it does nothing if the frame is already gone when
    // the delay ends.
    tweens.DelayedCall(kPiecesSeconds, [keep = Ref<GameObject>(broken)] {
              if (GameObject* b = keep.get())
                  for (Transform* piece : b->transform().children()) piece->gameObject().SetActive(false);
          })
        .SetLink(*broken);
}

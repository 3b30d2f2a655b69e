/*
 * Loads a pooled stone into one hand and throws it in the attack type read from the unit at that
 * moment. Start reserves three stones and then loads the first. Each further throw needs a new
 * Load, since Shoot does nothing unless the stone is still held by this unit.
 */
#include "game/units/PlayerStonerView.h"

#include "game/combat/PlayerView.h"
#include "game/units/PoolController.h"
#include "game/units/StoneView.h"
#include "game/units/UnitLink.h"
#include "platform/core/GameObject.h"

void PlayerStonerView::Awake() {
    if (!playerView) playerView = GetComponent<PlayerView>();
    RegisterMessage("OnDead", [this] { OnDead(); });
}

void PlayerStonerView::Start() {
    if (PoolController* pools = PoolController::Instance()) pools->Reserve(PoolController::Stone, 3);
    Load();
}

void PlayerStonerView::Load() {
    PlayerView* pv = playerView.get();
    PoolController* pools = PoolController::Instance();
    if (!pv || !pools || !spawnPoint) return;
    GameObject* o = pools->Spawn(PoolController::Stone, &spawnPoint->transform());
    if (!o) return;
    currentStone = o->GetComponent<StoneView>();
    currentStone->playerView = pv;
    o->transform().SetLocalScale(Vector3(1.f));
}

void PlayerStonerView::Shoot() {
    PlayerView* pv = playerView.get();
    StoneView* stone = currentStone.get();
    if (pv && stone && stone->IsHeldBy(*pv)) stone->Shoot(*pv, UnitLink::AttackTypeOf(*pv));
}

void PlayerStonerView::OnDead() {
    PlayerView* pv = playerView.get();
    StoneView* stone = currentStone.get();
    // A stone already thrown fails the held check and is left to fly on after its thrower's death.
    if (pv && stone && stone->IsHeldBy(*pv)) stone->PlayerDead();
}

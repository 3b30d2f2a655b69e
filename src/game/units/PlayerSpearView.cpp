/*
 * Supplies a spearman's hand with pooled spears and throws them until death or the end of the
 * battle. ReloadSpear and ShootSpear both obey isToShootORLoad, which StopSpears clears. Each
 * enable also starts a short mute, reported through eventsMuted, and subscribes anew to the
 * battle-over event that OnDisable dropped.
 */
#include "game/units/PlayerSpearView.h"

#include "game/combat/BattleController.h"
#include "game/combat/PlayerView.h"
#include "game/units/PoolController.h"
#include "game/units/SpearView.h"
#include "platform/core/GameObject.h"

void PlayerSpearView::Awake() {
    RangedAttackerView::Awake();
    RegisterMessage("OnDead", [this] { StopSpears(); });
}

void PlayerSpearView::OnEnable() {
    // On every enable, not only before the first frame: a spearman handed out
    // again by the pool must get its events back too.
    m_muted = true;
    StartCoroutine(Unmute());
    m_battleOver = EventSubscription(BattleController::OnBattleOver, [this] { StopSpears(); });
}

void PlayerSpearView::OnDisable() { m_battleOver.Reset(); }

Coroutine PlayerSpearView::Unmute() {
    co_await WaitForSeconds{kEventsMutedSeconds};
    m_muted = false;
}

void PlayerSpearView::Start() {
    isToShootORLoad = true;
    if (PoolController* pools = PoolController::Instance()) pools->Reserve(PoolController::Spear, 3);
    ReloadSpear();
}

void PlayerSpearView::ReloadSpear() {
    isReloaded = true;
    PlayerView* pv = playerView.get();
    PoolController* pools = PoolController::Instance();
    if (!isToShootORLoad || !pv || !pools || !rightSpawnPoint) return;
    GameObject* o = pools->Spawn(PoolController::Spear, &rightSpawnPoint->transform());
    if (!o) return;
    curremtSpear = o->GetComponent<SpearView>();
    curremtSpear->playerView = pv;
    curremtSpear->AssignColor();
}

void PlayerSpearView::ShootSpear() {
    isReloaded = false;
    PlayerView* pv = playerView.get();
    SpearView* spear = curremtSpear.get();
    // A reload that found the pool dry leaves the old reference here, so the held check keeps a
    // spear already thrown from being thrown twice.
    if (isToShootORLoad && pv && spear && spear->IsHeldBy(*pv)) spear->Shoot(*pv);
}

void PlayerSpearView::StopSpears() {
    isToShootORLoad = false;
    if (!rightSpawnPoint) return;
    // Searching under the hand rather than using curremtSpear leaves alone spears that are
    // parented elsewhere.
    for (SpearView* s : rightSpawnPoint->GetComponentsInChildren<SpearView>()) s->Deactive(0.f);
}

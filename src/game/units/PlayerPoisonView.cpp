/*
 * Keeps a pooled potion in each hand of its unit and throws it on request. Start reserves four
 * potions before loading the first two, and later Load calls overwrite both references. Throwing
 * and death both check ownership first, because a potion can return to the pool and be lent to
 * someone else.
 */
#include "game/units/PlayerPoisonView.h"

#include "game/combat/PlayerView.h"
#include "game/units/PoisonView.h"
#include "game/units/PoolController.h"
#include "platform/core/GameObject.h"

void PlayerPoisonView::Awake() {
    if (!playerView) playerView = GetComponent<PlayerView>();
    RegisterMessage("OnDead", [this] { OnDead(); });
}

void PlayerPoisonView::Start() {
    if (PoolController* pools = PoolController::Instance()) pools->Reserve(PoolController::Poison, 4);
    Load();
}

Ref<PoisonView> PlayerPoisonView::LoadInto(GameObject* hand) {
    PlayerView* pv = playerView.get();
    PoolController* pools = PoolController::Instance();
    if (!pv || !pools || !hand) return nullptr;
    GameObject* o = pools->Spawn(PoolController::Poison, &hand->transform());
    if (!o) return nullptr;
    auto* p = o->GetComponent<PoisonView>();
    p->playerView = pv;
    o->transform().SetLocalScale(Vector3(1.f));
    return p;
}

void PlayerPoisonView::Load() {
    leftPoison = LoadInto(leftSpawnPoint.get());
    rightPoison = LoadInto(rightSpawnPoint.get());
}

void PlayerPoisonView::ShootHeld(PoisonView* potion) {
    PlayerView* pv = playerView.get();
    if (pv && potion && potion->IsHeldBy(*pv)) potion->Shoot(*pv);
}

void PlayerPoisonView::ShootLeft() { ShootHeld(leftPoison.get()); }
void PlayerPoisonView::ShootRight() { ShootHeld(rightPoison.get()); }

void PlayerPoisonView::OnDead() {
    PlayerView* pv = playerView.get();
    // A potion already in flight still names this unit as its thrower, so it is taken back as well
    // as a held one.
    for (PoisonView* p : {leftPoison.get(), rightPoison.get()})
        if (pv && p && p->playerView.get() == pv) p->Deactive(0.f);
}

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerView;
class StoneView;

// The stoner's hand: a stone from its pool, thrown on "ShootStone" in the
// mode of the unit's melee attacker, a new one on "ReloadStone".
class PlayerStonerView : public Component {
public:
    Ref<PlayerView> playerView;
    Ref<GameObject> spawnPoint;
    Ref<StoneView> currentStone;

    void Awake() override;
    void Start() override;
    void Load();
    void Shoot();
    void OnDead();
};

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerView;
class PoisonView;

// The potion seller's hands: a potion in each, thrown by "LeftPoisionShoot"
// and "RightPoisionShoot", two new ones on "ReloadPoison".
class PlayerPoisonView : public Component {
public:
    Ref<PlayerView> playerView;
    Ref<GameObject> leftSpawnPoint, rightSpawnPoint;
    Ref<PoisonView> leftPoison, rightPoison;

    void Awake() override;
    void Start() override;
    void Load();
    void ShootLeft();
    void ShootRight();
    void OnDead();

private:
    Ref<PoisonView> LoadInto(GameObject* hand);
    void ShootHeld(PoisonView* potion);
};

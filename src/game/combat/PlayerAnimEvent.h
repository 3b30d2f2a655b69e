#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerView;
class PlayerShieldView;
class PlayerSamuraiView;

// On the object of a unit's animator, where the clips' events arrive: turns
// each event into the game operation it stands for.
class PlayerAnimEvent : public Component {
public:
    Ref<PlayerView> playerView;
    Ref<PlayerShieldView> playerShieldView;
    Ref<PlayerSamuraiView> playerSamuraiView;
    bool turnOffInternalCollision = true;

    void Awake() override;

    void WeaponHoldingPos();
    void SetToHitting();
    void SetToNotHitting();
    void SetShieldToHolder();
    void SetShieldToHand();

private:
    void InternalCollisions(bool on);
};

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class ArrowView;
class PlayerCatapultView;
class PlayerMagicStickView;
class PlayerPoisonView;
class PlayerSpearView;
class PlayerStonerView;

// On the unit's animator object, where the attack clips' events arrive:
// turns the loading and release events of the ranged units into their
// operations.
class RangedAnimEvents : public Component {
public:
    Ref<ArrowView> arrowView;
    Ref<PlayerMagicStickView> playerMagicStickView;
    Ref<PlayerStonerView> playerStonerView;
    Ref<PlayerPoisonView> playerPoisonView;
    Ref<PlayerSpearView> playerSpearView;
    Ref<PlayerCatapultView> playerCatapultView;

    void Awake() override;
};

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class ArrowView;
class PlayerBerserkerView;
class PlayerBoarRiderView;
class PlayerBombCarrierView;
class PlayerView;
class PlayerCatapultView;
class PlayerMagicStickView;
class PlayerPoisonView;
class PlayerSpearView;
class PlayerStonerView;

// On the unit's animator object beside PlayerAnimEvent (which handles the
// melee events): turns the events of the ranged and special units' clips into
// their operations (loading and releasing projectiles, the berserker's axe
// swing, the bomb's stick, the boar rider's strike).
class UnitKindAnimEvents : public Component {
public:
    Ref<ArrowView> arrowView;
    Ref<PlayerMagicStickView> playerMagicStickView;
    Ref<PlayerStonerView> playerStonerView;
    Ref<PlayerPoisonView> playerPoisonView;
    Ref<PlayerSpearView> playerSpearView;
    Ref<PlayerCatapultView> playerCatapultView;
    Ref<PlayerBerserkerView> playerBerserkerView;
    Ref<PlayerBombCarrierView> playerBombCarrierView;
    Ref<PlayerBoarRiderView> playerBoarRiderView;
    Ref<PlayerView> playerView;
    bool turnOffInternalCollision = true;

    void Awake() override;

private:
    void InternalCollisions(bool on);
};

// On the boar's animator object: the boar clip's events.
class AnimationEvents : public Component {
public:
    Ref<PlayerBoarRiderView> riderView;

    void Awake() override;
};

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerView;

// The mage's blast volume: every enemy body part inside it is knocked up and
// back and takes the mage's damage (one hit per part); a player mage's blast
// also hits opponent walls.
class StickShooterView : public Component {
public:
    Ref<PlayerView> playerView;
    bool isHit = false;
    int reduceLifeValue = 1;

    void OnTriggerEnter(Collider& other) override;
};

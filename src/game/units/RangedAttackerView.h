#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerView;
class Transform;

// The aim-and-fire loop of archers, balloon shooters, spearmen and the
// catapult: every `cadence` seconds of engagement the attack clip is
// triggered (its events load and release the projectile); the unit faces its
// target, or turns its model to an opponent that came within minDistance.
class RangedAttackerView : public Component {
public:
    Ref<PlayerView> playerView;
    float dt = 0.f;
    Ref<PlayerView> closePlayer;
    float minDistance = 5.f;
    // Seconds between two triggers.
    float cadence = 2.f;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

protected:
    // One step toward the target: advance the cadence and turn.
    void CadenceStep(const Transform& target);
    // The close check of the last step.
    bool isCloseNow = false;
};

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class PlayerView;

// The short-range attacker of fists: walks to its target and punches; never at walls.
class PlayerBoxingView : public Component {
public:
    Ref<PlayerView> playerView;
    float minTimeToAttack = 2.f, maxTimeToAttack = 5.f;
    float dt = 1.f;
    float distance = 0.f;
    float minDistanceToAttack = 3.f;

    void UpdateAttackInterval();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
};

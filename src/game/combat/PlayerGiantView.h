#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class PlayerView;

// The giant's attacker: the short-range walk-and-swing, with the smash on
// the body animator, no wait for recovery or the ready pose, and its
// interval counted from the start of each smash.
class PlayerGiantView : public Component {
public:
    Ref<PlayerView> playerView;
    float minDistanceToAttack = 3.f;
    float minTimeToAttack = 2.f, maxTimeToAttack = 5.f;
    float dt = 1.f;

    void OnEnable() override;
    void Update() override;

private:
    void CalculateAttack(const Vector3& target, bool wall);
};

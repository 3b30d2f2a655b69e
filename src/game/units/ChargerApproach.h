#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class PlayerView;
class Transform;

// What the bomb carrier and the boar rider share: every frame, unless dead or
// not attacking, an approach step toward the wall point (a player unit once
// only wall troops remain) and then toward the engaged opponent's body.
class ChargerApproach : public Component {
public:
    Ref<PlayerView> playerView;
    float minDistanceToAttack = 3.f;
    float minTimeToAttack = 2.f, maxTimeToAttack = 5.f;
    float dt = 1.f;

    void Awake() override;
    void Update() override;

protected:
    virtual void ApproachStep(const Vector3& target) = 0;
    // Walks the agent to the target: agent on, destination, "Walk".
    void WalkTo(const Vector3& target);
    // Stops where it stands: agent off, destination at the body, no "Walk".
    void StandStill();
};

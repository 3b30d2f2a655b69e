#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerView;

// Moves the shield between the hand (to bash, or when knocked down) and its
// holder on the arm.
class PlayerShieldView : public Component {
public:
    Ref<PlayerView> playerView;
    Ref<GameObject> shield;
    Ref<GameObject> rightHand;
    Ref<GameObject> holder;
    // Poses of the shield in each place (their local position and rotation).
    Ref<GameObject> rightHandShieldTransform, holderShieldTransform;

    void SetShieldToHand();
    void SetShieldToHolder();

    void Awake() override;

private:
    void Place(GameObject* parent, GameObject* pose);
};

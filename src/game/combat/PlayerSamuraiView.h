#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class PlayerView;

// Moves the samurai's katana between the hand and its holder, and gives the
// blade its twist during a slash.
class PlayerSamuraiView : public Component {
public:
    Ref<PlayerView> playerView;
    Ref<GameObject> katana;
    Ref<GameObject> rightHandKatanaTransform, holderKatanaTransform;

    void SetKatanaToHand();
    void SetKatanaToHolder();
    void RotateKatana();

    void Awake() override;
    void OnEnable() override;

private:
    void Place(GameObject* at);
};

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class ParticleSystem;
class PlayerView;

// The mage's stick: "MagicStick" places the blast in front of the body,
// plays its particles and opens the blast volume for half a second.
class PlayerMagicStickView : public Component {
public:
    static constexpr float kBlastSeconds = 0.5f;

    Ref<PlayerView> playerView;
    Ref<GameObject> effect;
    Ref<GameObject> shootCollider;
    Ref<ParticleSystem> ps, red, blue;
    Ref<GameObject> stick;
    Ref<GameObject> rightHand;
    Ref<GameObject> rightHandMagicStickTransform, holderMagicStickTransform;

    void Awake() override;
    void Start() override;
    void MagicStick();
    void SetMagicStickToHand();
    void SetMagicStickToHolder();

private:
    Coroutine CloseBlast();
};

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class PlayerView;

// A caster that walks (slowly) to within 15 of its engaged opponent, faces it
// and casts every second with the whole body.
class PlayerSorcererView : public Component {
public:
    static constexpr float kCastDistance = 15.f, kWalkSpeed = 2.f;

    Ref<PlayerView> playerView;
    float dt = 0.f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    EventSubscription m_battleStart;
};

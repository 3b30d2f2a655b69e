#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerBoarRiderView;
class PlayerView;

// On the boar: the impact of a strike (every opponent within 4 knocked down
// and damaged, or in the wall phase every standing opponent wall), and the
// contacts that put the boar into its strike pose.
class BoarRiderView : public Component {
public:
    static constexpr float kStrikeRange = 4.f, kStrikeForce = 700.f;

    Ref<PlayerView> playerView;
    Ref<PlayerBoarRiderView> playerBoarRiderView;
    // The next contact or impact may count.
    bool isHitForceNow = false;
    Ref<PlayerView> oponentPlayerView;

    void HitNow();
    void OnTriggerEnter(Collider& other) override;
};

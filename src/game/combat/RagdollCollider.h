#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerView;

// On every body-part collider of a unit (layer Ragdoll): names the unit the
// part belongs to, and deals the body-to-body blow of a swinging unit.
class RagdollCollider : public Component {
public:
    static constexpr float kBlowForce = 500.f;
    static constexpr float kCoolDown = 2.f;

    Ref<PlayerView> playerView;
    int reduceLifeValue = 70;
    bool isHit = false;

    void Awake() override;
    void OnCollisionEnter(Collision& collision) override;
};

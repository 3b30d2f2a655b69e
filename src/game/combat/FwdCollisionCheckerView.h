#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerView;
class Collider;

// A trigger in front of the unit: the first living opponent that touches it
// becomes the unit's target, with its next swing due within a second. Once.
class FwdCollisionCheckerView : public Component {
public:
    Ref<PlayerView> playerView;
    bool firstTime = false;
    float attackIntervalUpdate = 1.f;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override { Check(other); }
    void OnCollisionEnter(Collision& collision) override;

private:
    void Check(Collider& other);
};

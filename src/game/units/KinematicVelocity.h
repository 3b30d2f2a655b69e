#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

// The direction a tween-driven object moved in during the last frame.
class KinematicVelocity : public Component {
public:
    Vector3 velocity{0.f};  // unit length, or zero when it did not move
    Vector3 newpos{0.f};
    Vector3 oldpos{0.f};
    // Frozen: velocity keeps its last value.
    bool isToStopUpdate = false;

    void Initialize();
    void Update() override;
};

#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Brenmoor {
class ActiveRagdollView;
}

// Joint rig: holds the standing hips at their height over the ground. While
// the ragdoll stands, the hips' vertical position is locked and eased to
// the height measured the first time the ground was found; fallen, it is free.
class StandStability : public Component {
public:
    Ref<Brenmoor::ActiveRagdollView> ragdoll;
    std::uint32_t groundLayer = 0xffffffffu;
    float groundLayerDetectHeight = 5.f;
    float stabilityDelay = 2.f;
    bool isGround = false;

    // Lets go for good (a dead body).
    void Release();

    void FixedUpdate() override;

private:
    void Lock(bool on);
    Vector3 m_groundPoint{0.f};
    float m_standHeight = 0.f;
    bool m_measured = false;
    bool m_locked = false;
    bool m_released = false;
};

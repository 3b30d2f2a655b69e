#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class ConfigurableJoint;

// On a bone of a joint rig: every physics step the bone's joint is driven
// toward the local rotation of the animated limb it follows (relative to the
// limb's rotation at start). While the rig is static (kinematic) the bone
// takes the limb's local rotation itself, so a frozen ragdoll shows the
// animation exactly. A bone without a joint of its own (a hand or a foot
// riding on its lower limb) always takes the limb's rotation.
class ActiveRagdollAnimationTarget : public Component {
public:
    Ref<GameObject> targetLimb;
    Ref<ConfigurableJoint> joint;  // the bone's own joint when not set
    bool isStatic = false;
    // The limb's local rotation at start (its rest pose).
    Quaternion startLocalRotation{1.f, 0.f, 0.f, 0.f};

    // Static from now, reaching the limb's rotation from the bone's present
    // one over seconds.
    void BlendToStatic(float seconds);

    void Awake() override;
    void FixedUpdate() override;

private:
    Quaternion m_blendFrom{1.f, 0.f, 0.f, 0.f};
    float m_blend = 1.f;
    float m_blendSeconds = 0.f;
};

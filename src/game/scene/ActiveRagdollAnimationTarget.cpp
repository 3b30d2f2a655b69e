/*
 * Makes a bone follow an animated limb at each physics step, either through its joint or by
 * writing its local rotation directly.
 */
#include "game/scene/ActiveRagdollAnimationTarget.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/ragdoll/JointSpace.h"

void ActiveRagdollAnimationTarget::Awake() {
    if (!joint) joint = GetComponent<ConfigurableJoint>();
}

void ActiveRagdollAnimationTarget::FixedUpdate() {
    GameObject* limb = targetLimb.get();
    if (!limb) return;
    const Quaternion local = limb->transform().localRotation();
    ConfigurableJoint* j = joint.get();
    // A static rig's joints hold kinematic bodies: nothing to drive.
    if (j && !isStatic) {
        JointSpace::SetTargetRotationLocal(*j, local, startLocalRotation);
        // Ends a blend left unfinished, so a bone made static later without BlendToStatic copies
        // the limb at once.
        m_blend = 1.f;
    }
    if (!isStatic && j) return;
    if (m_blend < 1.f) {
        // With 0.5 seconds and a step of 0.02, each step adds 0.04 and the blend ends after about
        // 25 steps.
        m_blend = std::min(1.f, m_blend + Time::fixedDeltaTime() / m_blendSeconds);
        transform().SetLocalRotation(glm::slerp(m_blendFrom, local, m_blend));
    } else {
        transform().SetLocalRotation(local);
    }
}

void ActiveRagdollAnimationTarget::BlendToStatic(float seconds) {
    isStatic = true;
    m_blendFrom = transform().localRotation();
    m_blendSeconds = seconds;
    // Zero or negative seconds start the blend as finished, which also keeps FixedUpdate from
    // dividing by them.
    m_blend = seconds > 0.f ? 0.f : 1.f;
}

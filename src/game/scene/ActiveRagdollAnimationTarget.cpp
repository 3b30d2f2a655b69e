#include "game/scene/ActiveRagdollAnimationTarget.h"

#include "platform/core/GameObject.h"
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
    if (j && !isStatic) JointSpace::SetTargetRotationLocal(*j, local, startLocalRotation);
    if (isStatic || !j) transform().SetLocalRotation(local);
}

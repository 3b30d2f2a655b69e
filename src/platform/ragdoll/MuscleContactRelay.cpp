/*
 * Filters a muscle's new contacts and passes on the impact speed, whether the other body is
 * dynamic, and whether that body carries a relay too, which selects the puppet's ragdoll wake
 * threshold.
 */
#include "platform/ragdoll/MuscleContactRelay.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/Puppet.h"

void MuscleContactRelay::OnCollisionEnter(Collision& c) {
    Puppet* p = puppet.get();
    if (!p) return;
    const bool moving = c.rigidbody && !c.rigidbody->isKinematic();
    if (moving && p->MuscleIndex(*c.rigidbody) >= 0) return;  // its own parts
    const bool otherPuppet = moving && c.rigidbody->GetComponent<MuscleContactRelay>() != nullptr;
    p->OnMuscleContact(glm::length(c.relativeVelocity), moving, otherPuppet);
}

/*
 * Each physics step casts a ray down from the hips and locks or frees their vertical position by
 * whether ground is found and the ragdoll has fallen. The first locked step records the standing
 * height, and from then on locked hips are eased back to it.
 */
#include "game/combat/StandStability.h"

#include "game/combat/ActiveRagdollView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

void StandStability::Release() {
    Lock(false);
    // Enabling the component again does not revive it, because FixedUpdate also tests this flag.
    m_released = true;
    SetEnabled(false);
}

void StandStability::Lock(bool on) {
    Brenmoor::ActiveRagdollView* r = ragdoll.get();
    Rigidbody* hips = r && r->Hips ? r->Hips->rb.get() : nullptr;
    if (!hips || on == m_locked) return;
    m_locked = on;
    const RigidbodyConstraints c = hips->constraints();
    // Only the Y bit changes, so constraints set elsewhere on the hips survive.
    hips->SetConstraints(on ? (c | FreezePositionY) : (c & ~FreezePositionY));
}

void StandStability::FixedUpdate() {
    Brenmoor::ActiveRagdollView* r = ragdoll.get();
    Rigidbody* hips = r && r->Hips ? r->Hips->rb.get() : nullptr;
    if (!hips || m_released || r->isStatic() || hips->isKinematic()) return;
    const Vector3 p = hips->position();
    // Once measured, the ray reaches just past standing height: at 1.0 it is 1.5 long, so hips
    // lifted higher count as off the ground and are unlocked.
    const float reach = m_measured ? m_standHeight + 0.5f : groundLayerDetectHeight;
    RaycastHit hit;
    if (Physics::Raycast(p, Vector3(0.f, -1.f, 0.f), hit, reach, groundLayer, QueryTriggerInteraction::Ignore)) {
        m_groundPoint = hit.point;
        isGround = true;
        Lock(!r->fall);
    } else {
        isGround = false;
        Lock(false);
    }
    if (!m_locked) return;
    if (!m_measured) {
        m_standHeight = p.y - m_groundPoint.y;
        m_measured = true;
    }
    const float wantY = m_groundPoint.y + m_standHeight;
    // Closes a fixed share of the gap per step: with 0.02 s steps and a delay of 2, that is 1%.
    // Clamping prevents overshoot when the delay is shorter than a step.
    const float y = p.y + (wantY - p.y) * Mathf::Clamp01(Time::fixedDeltaTime() / stabilityDelay);
    hips->MovePosition(Vector3(p.x, y, p.z));
}

/*
 * Measures how far a puppet's body tips over its feet and where the ground lies beneath it. The
 * getters go through Refresh, which works out the centre of mass, support point and angle once per
 * physics step and keeps them in mutable members. The ground getters use FindGround, which
 * refreshes first because its ray starts at the centre of mass. Until Initiate has run, no ray is
 * cast and the ground counts as not found.
 */
#include "platform/ragdoll/CenterOfMassTracker.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/Puppet.h"

void CenterOfMassTracker::Initiate(std::uint32_t layers) {
    groundLayers = layers;
    m_started = true;
    if (!puppet) puppet = GetComponent<Puppet>();
    if (!puppet && transform().parent()) puppet = transform().parent()->gameObject().GetComponentInChildren<Puppet>();
    // Forgetting both step numbers makes the next getter compute afresh, even within a step
    // already served.
    m_step = m_groundStep = -1;
}

void CenterOfMassTracker::Refresh() const {
    Engine* engine = scene().engine();
    // Without an engine the step is -2, which fails the test below, so nothing is cached and each
    // call computes again.
    const long step = engine ? engine->fixedStepCount() : -2;
    if (step == m_step && step >= 0) return;
    m_step = step;
    const Puppet* p = puppet.get();
    if (!p || p->muscles.empty()) {
        m_angle = 0.f;
        return;
    }
    float mass = 0.f;
    Vector3 sum(0.f);
    for (const Muscle& m : p->muscles) {
        // The floor keeps a massless body in the average and keeps the division by mass away from
        // zero.
        const float w = std::max(m.rigidbody->mass(), 1e-4f);
        sum += m.rigidbody->worldCenterOfMass() * w;
        mass += w;
    }
    m_position = sum / mass;
    Vector3 support(0.f);
    int n = 0;
    for (size_t k = 0; k < p->supportMuscles.size(); ++k) {
        const int i = p->supportMuscles[k];
        if (i < 0 || i >= static_cast<int>(p->muscles.size())) continue;
        const Muscle& m = p->muscles[static_cast<size_t>(i)];
        // The support point rides on the body (the real foot), not on the animated bone.
        const Vector3 local = k < p->supportPoints.size() ? p->supportPoints[k] : Vector3(0.f);
        // Undoes the offsets Puppet stored: a body's rotation is its bone's rotation times
        // bodyRotationOffset, so the inverse on the right gives back the bone.
        const Quaternion boneRot = m.rigidbody->rotation() * glm::inverse(m.bodyRotationOffset);
        const Vector3 bonePos = m.rigidbody->position() - boneRot * m.bodyOffset;
        support += bonePos + boneRot * local;
        ++n;
    }
    if (n == 0) {
        // No feet: lean of the first body's up axis.
        m_support = p->muscles[0].rigidbody->position();
        m_angle = Vec3::Angle(p->muscles[0].rigidbody->rotation() * Vector3(0, 1, 0), Vector3(0, 1, 0));
    } else {
        m_support = support / static_cast<float>(n);
        const Vector3 lean = m_position - m_support;
        // A lean shorter than 0.0001 has no usable direction and counts as upright.
        m_angle = Vec3::SqrMagnitude(lean) < 1e-8f ? 0.f : Vec3::Angle(lean, Vector3(0, 1, 0));
    }
}

// The ray to the ground is cast only when asked for, once a step.
void CenterOfMassTracker::FindGround() const {
    Refresh();
    if (m_groundStep == m_step && m_step >= 0) return;
    m_groundStep = m_step;
    // A miss leaves m_ground at its last point, so check grounded() before using groundPoint().
    m_grounded = false;
    const Puppet* p = puppet.get();
    Engine* engine = scene().engine();
    if (!p || p->muscles.empty() || !m_started || !engine) return;
    if (PhysicsWorld* w = engine->GetSystem<PhysicsWorld>()) {
        static thread_local std::vector<RaycastHit> hits;
        w->RaycastAll(m_position, Vector3(0, -1, 0), hits, groundRayLength, groundLayers,
                      QueryTriggerInteraction::Ignore);
        // Nearest hit that is not one of the puppet's own bodies.
        for (const RaycastHit& h : hits)
            if (!h.rigidbody || p->MuscleIndex(*h.rigidbody) < 0) {
                m_grounded = true;
                m_ground = h.point;
                break;
            }
    }
}

float CenterOfMassTracker::angle() const {
    Refresh();
    return m_angle;
}
Vector3 CenterOfMassTracker::position() const {
    Refresh();
    return m_position;
}
Vector3 CenterOfMassTracker::supportPoint() const {
    Refresh();
    return m_support;
}
bool CenterOfMassTracker::grounded() const {
    FindGround();
    return m_grounded;
}
Vector3 CenterOfMassTracker::groundPoint() const {
    FindGround();
    return m_ground;
}

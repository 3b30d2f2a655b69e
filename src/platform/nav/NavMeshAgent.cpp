/*
 * Keeps an agent's settings and destination, and passes them to a slot in the shared Detour crowd
 * while it has one. OnEnable finds the NavMeshSystem and joins; OnDisable leaves. The setters
 * store their value first and forward it only when m_index is valid, so they also work before the
 * agent joins. The path and velocity queries read the live crowd agent and fall back to fixed
 * answers without one. An m_index of 0 or more must imply a live system and crowd, because the
 * setters don't check those again.
 */
#include "platform/nav/NavMeshAgent.h"

#include <DetourCommon.h>

#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/nav/detail/NavMeshSystemImpl.h"

namespace {
const dtCrowdAgent* CrowdAgent(const NavMeshSystem* s, int index) {
    if (!s || index < 0 || !s->impl().crowd) return nullptr;
    return s->impl().crowd->getAgent(index);
}
}  // namespace

// m_system stays set after OnDisable, so RemoveAgent can run twice for one agent and has to accept
// one that already left.
NavMeshAgent::~NavMeshAgent() {
    if (m_system) m_system->impl().RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() {
    Engine* e = scene().engine();
    m_system = e ? e->GetSystem<NavMeshSystem>() : nullptr;
    if (m_system) m_system->impl().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    // The object stays where it is; the crowd forgets the agent.
    if (m_system) m_system->impl().RemoveAgent(*this);
}

void NavMeshAgent::SetSpeed(float s) {
    // Infinity and NaN both become 0 here, whereas SetAcceleration turns infinity into the largest
    // finite float.
    m_speed = std::isfinite(s) && s > 0.f ? s : 0.f;
    if (m_index >= 0) {
        const dtCrowdAgentParams p = m_system->impl().Params(*this);
        m_system->impl().crowd->updateAgentParameters(m_index, &p);
    }
}

void NavMeshAgent::SetAcceleration(float a) {
    m_acceleration = a > 0.f ? std::min(a, std::numeric_limits<float>::max()) : 0.f;
    if (m_index >= 0) {
        const dtCrowdAgentParams p = m_system->impl().Params(*this);
        m_system->impl().crowd->updateAgentParameters(m_index, &p);
    }
}

void NavMeshAgent::SetRadius(float r) {
    // NaN fails the comparison too, so it ends up at the 0.01 minimum.
    m_radius = r > 0.01f ? r : 0.01f;
    if (m_index >= 0) {
        const dtCrowdAgentParams p = m_system->impl().Params(*this);
        m_system->impl().crowd->updateAgentParameters(m_index, &p);
    }
}

void NavMeshAgent::SetHeight(float h) {
    m_height = h > 0.01f ? h : 0.01f;
    if (m_index >= 0) {
        const dtCrowdAgentParams p = m_system->impl().Params(*this);
        m_system->impl().crowd->updateAgentParameters(m_index, &p);
    }
}

void NavMeshAgent::SetObstacleAvoidanceType(ObstacleAvoidanceType t) {
    m_avoidance = t;
    if (m_index >= 0) {
        const dtCrowdAgentParams p = m_system->impl().Params(*this);
        m_system->impl().crowd->updateAgentParameters(m_index, &p);
    }
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
    // Stored before the request because RequestTarget receives only the agent. Off the mesh the
    // call returns false but the destination is kept; a refused request clears m_hasDestination.
    m_destination = target;
    m_hasDestination = true;
    m_arrived = false;
    if (m_index < 0) return false;
    if (!m_system->impl().RequestTarget(*this)) {
        m_hasDestination = false;
        return false;
    }
    return true;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    if (stopped == m_isStopped) return;
    m_isStopped = stopped;
    if (m_index < 0) return;
    // Stopping drops the crowd's target but keeps m_destination, which is what lets resuming
    // request the same point again.
    if (stopped)
        m_system->impl().crowd->resetMoveTarget(m_index);
    else if (m_hasDestination)
        m_system->impl().RequestTarget(*this);
}

void NavMeshAgent::ResetPath() {
    m_hasDestination = false;
    m_arrived = false;
    if (m_index >= 0) m_system->impl().crowd->resetMoveTarget(m_index);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    m_hasDestination = false;
    m_arrived = false;
    if (!m_system || !m_registered || !m_system->impl().crowd) {
        transform().SetPosition(position);
        return false;
    }
    auto& im = m_system->impl();
    // The agent leaves its slot and is inserted afresh, so m_index must be read after Insert. The
    // base offset comes off for the mesh search and goes back on for the object: with an offset of
    // 1, warping to y 5 searches at y 4, and a hit at 3.8 puts the object at 4.8. If Insert fails,
    // the object isn't moved.
    im.Extract(*this);
    if (!im.Insert(*this, position - Vector3(0, m_baseOffset, 0))) return false;
    const dtCrowdAgent* ag = im.crowd->getAgent(m_index);
    transform().SetPosition(Vector3(ag->npos[0], ag->npos[1], ag->npos[2]) + Vector3(0, m_baseOffset, 0));
    // Records the version after our own move, so that it doesn't pass for a move made by hand.
    m_version = transform().version();
    return true;
}

bool NavMeshAgent::isOnNavMesh() const { return m_index >= 0; }

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = CrowdAgent(m_system, m_index);
    return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ag = CrowdAgent(m_system, m_index);
    if (!ag) return false;
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    const dtCrowdAgent* ag = CrowdAgent(m_system, m_index);
    if (!ag) return NavMeshPathStatus::PathInvalid;
    // Checked before the crowd's target state, so arrival outranks a failed or partial path.
    if (m_arrived) return NavMeshPathStatus::PathComplete;
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::PathInvalid;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->partial) return NavMeshPathStatus::PathPartial;
    return NavMeshPathStatus::PathComplete;
}

float NavMeshAgent::remainingDistance() const {
    const dtCrowdAgent* ag = CrowdAgent(m_system, m_index);
    const float inf = std::numeric_limits<float>::infinity();
    if (!ag) return inf;
    const Vector3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    // Without an active target, as when stopped, this is the straight-line distance to the kept
    // destination.
    if (m_arrived || ag->targetState == DT_CROWDAGENT_TARGET_NONE)
        return m_hasDestination ? glm::length(m_destination - pos) : 0.f;
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return inf;
    float d = 0.f;
    Vector3 prev = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vector3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
        d += glm::length(c - prev);
        prev = c;
    }
    // The crowd holds only the next few corners. If the last one isn't the path's end, the rest is
    // estimated as a straight line: corners 3 and 4 apart with the target 6 further on give 3 + 4
    // + 6 = 13.
    const bool reachesEnd = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!reachesEnd) d += glm::length(Vector3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]) - prev);
    return d;
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = CrowdAgent(m_system, m_index);
    return ag ? Vector3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vector3(0.f);
}

Vector3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* ag = CrowdAgent(m_system, m_index);
    return ag ? Vector3(ag->dvel[0], ag->dvel[1], ag->dvel[2]) : Vector3(0.f);
}

Vector3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = CrowdAgent(m_system, m_index);
    return ag ? Vector3(ag->npos[0], ag->npos[1], ag->npos[2]) : transform().position();
}

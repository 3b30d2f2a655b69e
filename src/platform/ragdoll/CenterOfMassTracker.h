#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class Puppet;

// Follows a puppet's centre of mass and reports how far the body leans: the
// angle in degrees between the world up and the line from the middle of its
// support points (the feet) to the centre of mass. About 0 standing, about 90
// lying, more with the feet in the air. The ground under the centre of mass
// is found on groundLayers.
class CenterOfMassTracker : public Component {
public:
    Ref<Puppet> puppet;
    std::uint32_t groundLayers = 0xffffffffu;
    float groundRayLength = 10.f;

    // Starts tracking (the puppet: this object's, or the first below its parent when not set).
    void Initiate(std::uint32_t layers);

    // Current values, computed at most once per physics step.
    float angle() const;
    Vector3 position() const;
    Vector3 supportPoint() const;
    bool grounded() const;
    Vector3 groundPoint() const;

private:
    void Refresh() const;
    void FindGround() const;
    mutable long m_step = -1;
    mutable long m_groundStep = -1;
    mutable float m_angle = 0.f;
    mutable Vector3 m_position{0.f};
    mutable Vector3 m_support{0.f};
    mutable Vector3 m_ground{0.f};
    mutable bool m_grounded = false;
    bool m_started = false;
};

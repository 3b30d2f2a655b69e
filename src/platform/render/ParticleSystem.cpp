/*
 * Emits, ages and moves particles once per update. Play() resets the cycle, Simulate() emits what
 * is due, removes expired particles and moves the rest, and FinishStop() ends the run when
 * emission is over and the list is empty. Emit() also works without Play(): such particles are
 * simulated until they die, but no stop is reported for them.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    if (!m_playing && m_particles.empty()) return;
    Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
    // A call while emitting changes nothing. After Stop(), with particles still alive, it starts a
    // new cycle and keeps them.
    if (m_playing && m_emitting) return;
    m_playing = true;
    m_emitting = true;
    m_cycleTime = 0.f;
    m_delayLeft = startDelay;
    m_emitAccumulator = 0.f;
    m_burstDone.assign(bursts.size(), false);
}

void ParticleSystem::Stop(StopBehavior behavior) {
    if (!m_playing) {
        if (behavior == StopBehavior::StopEmittingAndClear) m_particles.clear();
        return;
    }
    m_emitting = false;
    if (behavior == StopBehavior::StopEmittingAndClear) m_particles.clear();
    // With particles left the system stays playing, and Simulate() finishes the stop once the last
    // one dies.
    if (m_particles.empty()) FinishStop();
}

void ParticleSystem::Clear() { m_particles.clear(); }

void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n; ++i) EmitOne();
}

float ParticleSystem::Range(float lo, float hi) {
    // The distribution requires lo <= hi; a maximum below the minimum yields the minimum.
    if (hi < lo) return lo;
    std::uniform_real_distribution<float> d(lo, hi);
    return d(m_rng);
}

void ParticleSystem::EmitOne() {
    // At the limit the particle is dropped, not postponed.
    if (static_cast<int>(m_particles.size()) >= maxParticles) return;
    Vector3 dir;
    switch (shape) {
        case Shape::Cone: {
            const float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.f, 90.f) * Mathf::Deg2Rad);
            // Drawing the cosine evenly spreads directions evenly over the cone's cap; drawing the
            // angle would crowd them around the axis. At 25 degrees c lies between about 0.906 and
            // 1.
            const float c = Range(cosMax, 1.f), s = std::sqrt(std::max(0.f, 1.f - c * c));
            const float phi = Range(0.f, 2.f * Mathf::PI);
            dir = {s * std::cos(phi), s * std::sin(phi), c};
            break;
        }
        case Shape::Sphere:
        case Shape::Hemisphere: {
            const float z = Range(shape == Shape::Hemisphere ? 0.f : -1.f, 1.f);
            const float s = std::sqrt(std::max(0.f, 1.f - z * z));
            const float phi = Range(0.f, 2.f * Mathf::PI);
            dir = {s * std::cos(phi), s * std::sin(phi), z};
            break;
        }
    }
    Vector3 offset = dir * Range(0.f, shapeRadius);
    Particle p;
    // World particles take the object's pose once, at birth, and do not follow it later. Local
    // ones stay relative to the object.
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.position() + t.rotation() * offset;
        dir = t.rotation() * dir;
    } else {
        p.position = offset;
    }
    p.velocity = dir * (startSpeedMax >= 0.f ? Range(startSpeed, startSpeedMax) : startSpeed);
    p.age = 0.f;
    // The lower bound keeps age / lifetime free of a division by zero.
    p.lifetime = std::max(1e-3f, startLifetimeMax >= 0.f ? Range(startLifetime, startLifetimeMax) : startLifetime);
    p.size = startSizeMax >= 0.f ? Range(startSize, startSizeMax) : startSize;
    p.color = startColor;
    m_particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (m_playing && m_emitting) {
        if (m_delayLeft > 0.f) {
            m_delayLeft -= dt;
        } else {
            m_cycleTime += dt;
            m_emitAccumulator += std::max(0.f, rateOverTime) * dt;
            // The fraction carries over between frames: rate 10 and dt 0.25 make 2.5, so two
            // particles are emitted and 0.5 stays.
            while (m_emitAccumulator >= 1.f) {
                EmitOne();
                m_emitAccumulator -= 1.f;
            }
            // Bursts may be added or removed during play; a changed count resets all flags, so
            // bursts already due fire again.
            if (m_burstDone.size() != bursts.size()) m_burstDone.assign(bursts.size(), false);
            for (size_t i = 0; i < bursts.size(); ++i) {
                if (!m_burstDone[i] && bursts[i].time <= m_cycleTime) {
                    Emit(bursts[i].count);
                    m_burstDone[i] = true;
                }
            }
            if (m_cycleTime >= duration) {
                if (looping) {
                    // Keeps the overshoot so cycles do not drift: with duration 1, a time of 1.02
                    // becomes 0.02. Bursts were checked before this, so one set at the very end
                    // still fires.
                    m_cycleTime -= std::max(duration, 1e-3f);
                    m_burstDone.assign(bursts.size(), false);
                } else {
                    m_emitting = false;
                }
            }
        }
    }
    const Vector3 gravity(0.f, -9.81f * gravityModifier, 0.f);
    // Expired particles go before the move, so survivors have age below lifetime and the ratio
    // used for colour and size stays under 1.
    std::erase_if(m_particles, [dt](Particle& p) {
        p.age += dt;
        return p.age >= p.lifetime;
    });
    for (Particle& p : m_particles) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    if (m_playing && !m_emitting && m_particles.empty()) FinishStop();
}

void ParticleSystem::FinishStop() {
    // Cleared before raising the event, so handlers see a stopped system. The stop action comes
    // after them.
    m_playing = false;
    m_emitting = false;
    stopped.Raise();
    switch (stopAction) {
        case StopAction::None: break;
        case StopAction::Disable: gameObject().SetActive(false); break;
        case StopAction::Destroy: Destroy(gameObject()); break;
    }
}

Color ParticleSystem::ParticleColor(const Particle& p) const {
    if (!useColorOverLifetime) return p.color;
    const Color g = colorOverLifetime.Evaluate(p.age / p.lifetime);
    return {p.color.r * g.r, p.color.g * g.g, p.color.b * g.b, p.color.a * g.a};
}

float ParticleSystem::ParticleSize(const Particle& p) const {
    return p.size * Mathf::LerpUnclamped(1.f, sizeOverLifetimeEnd, p.age / p.lifetime);
}

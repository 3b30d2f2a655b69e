#pragma once
#include <random>
#include <vector>

#include "platform/core/Event.h"
#include "platform/render/Gradient.h"
#include "platform/render/Renderer.h"

// Camera-facing round particles simulated on the CPU in game time. Emission
// is a rate over time plus bursts at set times of each cycle; a cycle lasts
// `duration` seconds and repeats while `looping`. The system stops once it
// no longer emits and its last particle died; then `stopped` is raised.
// Randomness comes from the system's own generator, so effects never shift
// the game's seeded sequence.
class ParticleSystem : public Renderer {
public:
    struct Burst {
        float time = 0.f;  // seconds into the cycle
        int count = 10;
    };
    enum class Shape { Sphere, Hemisphere, Cone };
    enum class SimulationSpace { World, Local };
    enum class StopAction { None, Disable, Destroy };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    ParticleSystem() : Renderer(Kind::Particles) {}

    float duration = 1.f;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0.f;
    float startLifetime = 1.f;
    float startLifetimeMax = -1.f;  // < 0: always startLifetime, else random in between
    float startSpeed = 2.f;
    float startSpeedMax = -1.f;
    float startSize = 0.2f;
    float startSizeMax = -1.f;
    Color startColor{1, 1, 1, 1};
    float gravityModifier = 0.f;  // times 9.81 downward
    float rateOverTime = 10.f;
    std::vector<Burst> bursts;
    int maxParticles = 500;
    Shape shape = Shape::Cone;
    float shapeAngle = 25.f;    // cone half-angle, degrees, around +Z
    float shapeRadius = 0.1f;   // emitted from inside this radius
    SimulationSpace simulationSpace = SimulationSpace::World;
    bool useColorOverLifetime = false;
    Gradient colorOverLifetime;  // multiplied with the start colour
    float sizeOverLifetimeEnd = 1.f;  // size factor at the end of life (1 = constant)
    StopAction stopAction = StopAction::None;

    // Raised once each time the system stops (after its last particle died).
    Event<> stopped;

    void Awake() override;
    void Update() override;

    void Play();
    void Stop(StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear();
    // Emits n particles right away.
    void Emit(int n);
    bool isPlaying() const { return m_playing; }
    bool isEmitting() const { return m_playing && m_emitting; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    void SetSeed(unsigned seed) { m_rng.seed(seed); }

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age;
        float lifetime;
        float size;
        Color color;
    };
    const std::vector<Particle>& particles() const { return m_particles; }
    // A particle's colour and size now.
    Color ParticleColor(const Particle& p) const;
    float ParticleSize(const Particle& p) const;

private:
    void Simulate(float dt);
    void EmitOne();
    float Range(float lo, float hi);
    void FinishStop();

    std::vector<Particle> m_particles;
    std::minstd_rand m_rng{12345u};
    bool m_playing = false;
    bool m_emitting = false;
    float m_cycleTime = 0.f;
    float m_delayLeft = 0.f;
    float m_emitAccumulator = 0.f;
    std::vector<bool> m_burstDone;
};

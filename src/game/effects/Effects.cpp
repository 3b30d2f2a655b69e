/*
 * Plays battlefield bursts from three particle systems built in Awake, and shakes the main
 * camera's view. A request moves the matching emitter and emits a counted number of particles at
 * once. Shake only stores an amplitude and a time left, which LateUpdate turns into a view offset
 * and roll until the time runs out. Hard hits and breaking walls share that one shake, so
 * overlapping requests compete for it.
 */
#include "game/effects/Effects.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace {
constexpr float kShakeSeconds = 0.25f;
}

void Effects::Awake() {
    // The first instance to wake stays the shared one; a later one does not replace it.
    if (!s_instance) s_instance = Ref<Effects>(this);
    ParticleSystem& dust = Make("Dust");
    dust.startLifetime = 0.6f;
    dust.startLifetimeMax = 1.1f;
    dust.startSpeed = 0.8f;
    dust.startSpeedMax = 2.2f;
    dust.startSize = 0.5f;
    dust.startSizeMax = 0.9f;
    dust.sizeOverLifetimeEnd = 2.2f;
    dust.gravityModifier = -0.02f;  // drifts up a little
    dust.shape = ParticleSystem::Shape::Hemisphere;
    dust.shapeRadius = 0.4f;
    m_dust = Ref<ParticleSystem>(&dust);

    ParticleSystem& spark = Make("Spark");
    spark.startLifetime = 0.18f;
    spark.startLifetimeMax = 0.3f;
    spark.startSpeed = 3.f;
    spark.startSpeedMax = 6.f;
    spark.startSize = 0.18f;
    spark.startSizeMax = 0.32f;
    spark.sizeOverLifetimeEnd = 0.2f;
    spark.startColor = Color(1.f, 0.95f, 0.7f, 1.f);
    spark.shape = ParticleSystem::Shape::Sphere;
    spark.shapeRadius = 0.1f;
    m_spark = Ref<ParticleSystem>(&spark);

    ParticleSystem& chips = Make("Chips");
    chips.startLifetime = 0.9f;
    chips.startLifetimeMax = 1.5f;
    chips.startSpeed = 3.f;
    chips.startSpeedMax = 7.f;
    chips.startSize = 0.25f;
    chips.startSizeMax = 0.5f;
    chips.gravityModifier = 1.f;
    chips.shape = ParticleSystem::Shape::Hemisphere;
    chips.shapeRadius = 2.f;
    m_chips = Ref<ParticleSystem>(&chips);
}

void Effects::OnDestroy() {
    // Destroying an instance that isn't the shared one must leave the shared reference alone.
    if (s_instance.get() == this) s_instance = Ref<Effects>();
}

ParticleSystem& Effects::Make(const char* name) {
    GameObject& o = scene().CreateGameObject(name, &transform());
    // Emitters' +Z to the sky: dust and chips are thrown up, not along the ground.
    o.transform().SetLocalRotation(Quat::Euler(-90.f, 0.f, 0.f));
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    // No steady rate, so particles come from the explicit Emit calls alone.
    ps.rateOverTime = 0.f;
    ps.maxParticles = 600;
    ps.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps.useColorOverLifetime = true;
    ps.colorOverLifetime = Gradient(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    return ps;
}

void Effects::EmitAt(ParticleSystem& ps, const Vector3& at, int count) {
    // One emitter serves every burst of its kind. World-space simulation keeps particles already
    // in flight where they are when it jumps to the next spot.
    ps.transform().SetPosition(at);
    if (!ps.isPlaying()) ps.Play();
    ps.Emit(count);
}

void Effects::Dust(const Vector3& at, float strength) {
    if (!m_dust) return;
    // The ground is looked up once, found or not; without a ground material the preset colour
    // stays.
    if (!m_tinted) {
        // Dust of the ground's own colour, paler (the environment spawns after this service).
        m_tinted = true;
        if (GameObject* g = scene().Find("Ground"))
            if (MeshRenderer* r = g->GetComponent<MeshRenderer>(); r && r->sharedMaterial())
                dustColour = Color::Lerp(r->sharedMaterial()->color, Color(1, 1, 1, 1), 0.35f), dustColour.a = 0.75f;
    }
    // Strength 1 gives 14 particles; the clamp keeps the count between 7 and 30.
    const float s = Mathf::Clamp(strength, 0.2f, 3.f);
    m_dust->startColor = dustColour;
    EmitAt(*m_dust, {at.x, 0.15f, at.z}, static_cast<int>(6.f + 8.f * s));
}

void Effects::Hit(const Vector3& at, float strength) {
    if (!m_spark) return;
    EmitAt(*m_spark, at, static_cast<int>(8.f + 8.f * Mathf::Clamp(strength, 0.f, 3.f)));
    if (strength >= 1.f) Shake(0.5f * strength);
}

void Effects::Shake(float strength) {
    const float amp = Mathf::Clamp(strength, 0.f, 2.f) * 0.12f;  // world units at full strength 1
    // Compares with what is left of the running shake, not its starting size. A shake of 0.8
    // starts at 0.096 and is down to 0.048 halfway, so a new one of 0.5 (0.06) is ignored at first
    // but takes over by then.
    if (m_shakeLeft > 0.f && amp <= m_shakeAmplitude * (m_shakeLeft / kShakeSeconds)) return;
    m_shakeAmplitude = amp;
    m_shakeLeft = kShakeSeconds;
}

void Effects::WallBreak(const Vector3& centre, const Vector3& half, const Color& stone) {
    if (!m_chips || !m_dust) return;
    m_chips->startColor = stone;
    m_chips->shapeRadius = std::max(half.x, half.z) * 0.8f;
    // A wall with a half width of 5 throws 50 chips.
    EmitAt(*m_chips, centre, static_cast<int>(20.f + 6.f * half.x));
    // Dust sets the start colour again on each call, so this blend with the stone doesn't carry
    // over.
    m_dust->startColor = Color::Lerp(dustColour, stone, 0.5f);
    for (float f : {-0.6f, 0.f, 0.6f}) EmitAt(*m_dust, {centre.x + f * half.x, 0.3f, centre.z}, 14);
    Shake(0.8f);
}

void Effects::LateUpdate() {
    Camera* cam = Camera::main(scene());
    if (!cam) return;
    if (m_shakeLeft <= 0.f) {
        // Puts the view back to rest once, in the first frame after a shake ends, then leaves it
        // alone.
        if (m_shaking) {
            cam->shakeOffset = Vector3(0.f);
            cam->shakeRoll = 0.f;
            m_shaking = false;
        }
        return;
    }
    // Unscaled time lets the shake run out at its normal pace even when game time is slowed.
    m_shakeLeft = std::max(0.f, m_shakeLeft - Time::unscaledDeltaTime());
    m_shakeClock += Time::unscaledDeltaTime();
    // Smooth noise from a few sines: no draw on the game's random sequence.
    const float k = m_shakeAmplitude * (m_shakeLeft / kShakeSeconds), t = m_shakeClock * 40.f;
    cam->shakeOffset = Vector3(std::sin(t * 1.3f) + 0.5f * std::sin(t * 2.9f), std::sin(t * 1.7f + 1.f), 0.f) * k;
    cam->shakeRoll = std::sin(t * 1.1f + 2.f) * k * 6.f;
    m_shaking = true;
}

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class ParticleSystem;

// The battlefield's one-shot effects, one particle system per kind moved to
// where each burst goes (the particles live in world space): dust where a
// body or a wall piece hits the ground, the flash of a blow, stone chips and
// a dust cloud when a wall breaks, and a small shake of the main camera's
// view (its pose stays as the camera code sets it). Nothing gory.
class Effects : public Component {
public:
    static Effects* Instance() { return s_instance.get(); }

    // Tinted from the ground on first use (sand, snow, earth).
    Color dustColour{0.78f, 0.7f, 0.58f, 0.75f};

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // strength 1: a body falling from standing height.
    void Dust(const Vector3& at, float strength = 1.f);
    // A blow landing: a bright star of sparks; a hard one (strength >= 1) shakes the view.
    void Hit(const Vector3& at, float strength = 1.f);
    // Shakes the main camera's view for a quarter second; a stronger shake replaces a weaker one.
    void Shake(float strength);
    // A wall breaking: chips of its stone and a cloud over its footprint (half extents).
    void WallBreak(const Vector3& centre, const Vector3& halfExtents, const Color& stone);

    float shakeLeft() const { return m_shakeLeft; }

private:
    ParticleSystem& Make(const char* name);
    void EmitAt(ParticleSystem& ps, const Vector3& at, int count);

    static inline Ref<Effects> s_instance;
    Ref<ParticleSystem> m_dust, m_spark, m_chips;
    float m_shakeLeft = 0.f, m_shakeAmplitude = 0.f, m_shakeClock = 0.f;
    bool m_shaking = false;
    bool m_tinted = false;
};

#include "game/effects/SpawnSparkle.h"

#include "game/combat/PlayerView.h"
#include "game/effects/EffectLooks.h"
#include "game/style/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"

namespace {
// A layer on a child of `at` whose +Z points up, so hemispheres and cones open to the sky.
ParticleSystem& Layer(GameObject& at, const char* name, const EffectLooks::Layer& look) {
    GameObject& o = at.scene().CreateGameObject(name, &at.transform());
    o.transform().SetLocalRotation(Quat::Euler(-90.f, 0.f, 0.f));
    auto& ps = o.AddComponent<ParticleSystem>();
    EffectLooks::SetBurst(ps, look);
    ps.shape = ParticleSystem::Shape::Hemisphere;
    return ps;
}
}  // namespace

SpawnSparkle& SpawnSparkle::Add(GameObject& at, PlayerView& view, float scale) {
    const float s = scale;
    const Color white(1, 1, 1, 1);  // each placement tints the layers by side
    // Sparks thrown out round the feet, floating up as they fade.
    ParticleSystem& sparks = Layer(at, "Sparks", {30, 0.6f, 1.f, 2.f * s, 4.5f * s, 0.3f * s, 0.55f * s, 0.2f, -0.3f, white});
    sparks.duration = 0.4f;
    sparks.bursts.push_back({0.12f, 16});
    sparks.shapeRadius = 0.6f * s;
    // A column of light shooting up through the body.
    ParticleSystem& rise = Layer(at, "Rise", {10, 0.35f, 0.6f, 4.f * s, 8.f * s, 0.4f * s, 0.6f * s, 0.2f, 0.f, white});
    rise.bursts.push_back({0.08f, 8});
    rise.shape = ParticleSystem::Shape::Cone;
    rise.shapeAngle = 6.f;
    rise.shapeRadius = 0.35f * s;
    // A pop of light round the body.
    ParticleSystem& flash = Layer(at, "Flash", {3, 0.25f, 0.32f, 0.f, 0.f, 2.6f * s, 3.f * s, 1.5f, 0.f, white});
    flash.transform().SetLocalPosition({0.f, 0.9f * s, 0.f});
    flash.shapeRadius = 0.1f * s;

    auto& sparkle = at.AddComponent<SpawnSparkle>();
    sparkle.view = Ref<PlayerView>(&view);
    sparkle.sparks = Ref<ParticleSystem>(&sparks);
    sparkle.rise = Ref<ParticleSystem>(&rise);
    sparkle.flash = Ref<ParticleSystem>(&flash);
    return sparkle;
}

void SpawnSparkle::OnEnable() { Replay(); }

void SpawnSparkle::Replay() {
    const bool self = view && view->self;
    const Color side = self ? Palette::kSelfLight : Palette::kOpponentLight;
    auto start = [&side](ParticleSystem* ps, float white, float alpha) {
        if (!ps) return;
        ps->startColor = Color::Lerp(side, Color(1, 1, 1, 1), white);
        ps->startColor.a = alpha;
        ps->Stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
        ps->Play();
    };
    start(sparks.get(), 0.5f, 1.f);
    start(rise.get(), 0.55f, 0.9f);
    start(flash.get(), 0.6f, 0.6f);
}

void SpawnSparkle::TurnOff() {
    for (const Ref<ParticleSystem>& ps : {sparks, rise, flash})
        if (ps) ps->Stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
    SetEnabled(false);
}

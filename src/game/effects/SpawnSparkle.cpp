#include "game/effects/SpawnSparkle.h"

#include "game/combat/PlayerView.h"
#include "game/style/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"

namespace {
ParticleSystem& Burst(GameObject& parent, const char* name) {
    GameObject& o = parent.scene().CreateGameObject(name, &parent.transform());
    // The emitters' +Z points up, so the hemisphere opens to the sky.
    o.transform().SetLocalRotation(Quat::Euler(-90.f, 0.f, 0.f));
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;  // the component plays it on every placement
    ps.rateOverTime = 0.f;
    ps.shape = ParticleSystem::Shape::Hemisphere;
    ps.useColorOverLifetime = true;
    ps.colorOverLifetime = Gradient(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    return ps;
}
}  // namespace

SpawnSparkle& SpawnSparkle::Add(GameObject& at, PlayerView& view, float scale) {
    // Sparks thrown out round the feet, floating up as they fade.
    ParticleSystem& sparks = Burst(at, "Sparks");
    sparks.duration = 0.4f;
    sparks.bursts = {{0.f, 30}, {0.12f, 16}};
    sparks.startLifetime = 0.6f;
    sparks.startLifetimeMax = 1.f;
    sparks.startSpeed = 2.f * scale;
    sparks.startSpeedMax = 4.5f * scale;
    sparks.startSize = 0.3f * scale;
    sparks.startSizeMax = 0.55f * scale;
    sparks.sizeOverLifetimeEnd = 0.2f;
    sparks.gravityModifier = -0.3f;
    sparks.shapeRadius = 0.6f * scale;
    // A column of light shooting up through the body.
    ParticleSystem& rise = Burst(at, "Rise");
    rise.shape = ParticleSystem::Shape::Cone;
    rise.shapeAngle = 6.f;
    rise.shapeRadius = 0.35f * scale;
    rise.duration = 0.3f;
    rise.bursts = {{0.f, 10}, {0.08f, 8}};
    rise.startLifetime = 0.35f;
    rise.startLifetimeMax = 0.6f;
    rise.startSpeed = 4.f * scale;
    rise.startSpeedMax = 8.f * scale;
    rise.startSize = 0.4f * scale;
    rise.startSizeMax = 0.6f * scale;
    rise.sizeOverLifetimeEnd = 0.2f;
    // A pop of light round the body.
    ParticleSystem& flash = Burst(at, "Flash");
    flash.transform().SetLocalPosition({0.f, 0.9f * scale, 0.f});
    flash.duration = 0.1f;
    flash.bursts = {{0.f, 3}};
    flash.startLifetime = 0.25f;
    flash.startLifetimeMax = 0.32f;
    flash.startSpeed = 0.f;
    flash.startSize = 2.6f * scale;
    flash.startSizeMax = 3.f * scale;
    flash.sizeOverLifetimeEnd = 1.5f;
    flash.shapeRadius = 0.1f * scale;

    auto& s = at.AddComponent<SpawnSparkle>();
    s.view = Ref<PlayerView>(&view);
    s.sparks = Ref<ParticleSystem>(&sparks);
    s.rise = Ref<ParticleSystem>(&rise);
    s.flash = Ref<ParticleSystem>(&flash);
    return s;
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

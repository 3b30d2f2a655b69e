#include "game/effects/EffectLooks.h"

#include "game/style/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"

namespace EffectLooks {
void SetBurst(ParticleSystem& ps, const Layer& l, float delay) {
    ps.looping = false;
    ps.playOnAwake = false;
    ps.duration = 0.2f;
    ps.rateOverTime = 0.f;
    ps.bursts = {{0.f, l.count}};
    ps.startDelay = delay;
    ps.startLifetime = l.lifetime;
    ps.startLifetimeMax = l.lifetimeMax;
    ps.startSpeed = l.speed;
    ps.startSpeedMax = l.speedMax;
    ps.startSize = l.size;
    ps.startSizeMax = l.sizeMax;
    ps.sizeOverLifetimeEnd = l.sizeEnd;
    ps.gravityModifier = l.gravity;
    ps.startColor = l.colour;
    ps.useColorOverLifetime = true;
    ps.colorOverLifetime = Gradient(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
}

namespace {
ParticleSystem& Child(GameObject& parent, const char* name, const Vector3& euler = Vector3(0.f)) {
    GameObject& o = parent.scene().CreateGameObject(name, &parent.transform());
    o.transform().SetLocalRotation(Quat::Euler(euler));
    return o.AddComponent<ParticleSystem>();
}

Color White(const Color& c, float t, float alpha) {
    Color out = Color::Lerp(c, Color(1, 1, 1, 1), t);
    out.a = alpha;
    return out;
}

const Vector3 kUp{-90.f, 0.f, 0.f};  // an emitter's +Z turned to the sky
}  // namespace

ParticleSystem& PoisonSplash(GameObject& root) {
    // Toxic lime, lighter than any grass, with a violet fizz so it reads on a green meadow too.
    const Color poison = Palette::Hex(0xb6ff3a), fume = Palette::Hex(0xd8f27a), pale = Palette::Hex(0xf0ffd8);
    const Color fizz = Palette::Hex(0xb36cff);
    // A low cloud that swells and lingers where the flask broke.
    auto& cloud = root.AddComponent<ParticleSystem>();
    SetBurst(cloud, {9, 0.9f, 1.3f, 0.4f, 1.1f, 0.8f, 1.2f, 2.2f, -0.04f, White(fume, 0.f, 0.5f)});
    cloud.shape = ParticleSystem::Shape::Sphere;
    cloud.shapeRadius = 0.5f;
    // Droplets thrown up and out, falling back.
    ParticleSystem& drops = Child(root, "Droplets", kUp);
    SetBurst(drops, {26, 0.5f, 0.8f, 3.f, 5.5f, 0.16f, 0.3f, 0.5f, 1.2f, poison});
    drops.shape = ParticleSystem::Shape::Hemisphere;
    drops.shapeRadius = 0.2f;
    // Bubbles rising out of the cloud.
    ParticleSystem& bubbles = Child(root, "Bubbles", kUp);
    SetBurst(bubbles, {9, 0.7f, 1.1f, 0.4f, 1.f, 0.18f, 0.32f, 1.2f, -0.12f, White(pale, 0.f, 0.85f)}, 0.12f);
    bubbles.shape = ParticleSystem::Shape::Hemisphere;
    bubbles.shapeRadius = 0.7f;
    ParticleSystem& fizzing = Child(root, "Fizz", kUp);
    SetBurst(fizzing, {12, 0.4f, 0.7f, 1.5f, 3.5f, 0.14f, 0.22f, 0.4f, 0.3f, White(fizz, 0.2f, 1.f)});
    fizzing.shape = ParticleSystem::Shape::Hemisphere;
    fizzing.shapeRadius = 0.3f;
    return cloud;
}

ParticleSystem& MagicBlast(GameObject& parent, const char* name, bool playerSide) {
    // Blue magic for the player; a warm rose-gold for the opponent (not a red that reads as blood).
    const Color side = playerSide ? Palette::Hex(0x4aa8ff) : Palette::Hex(0xff7a52);
    const Color glow = playerSide ? Palette::Hex(0x7a6cff) : Palette::Hex(0xff5a9a);
    // The bolt: a tight cone of bright light that crosses the blast's reach in half a second.
    ParticleSystem& bolt = Child(parent, name);
    SetBurst(bolt, {54, 0.4f, 0.55f, 8.f, 11.f, 0.45f, 0.7f, 0.35f, 0.f, White(side, 0.3f, 1.f)});
    bolt.shape = ParticleSystem::Shape::Cone;
    bolt.shapeAngle = 9.f;
    bolt.shapeRadius = 0.15f;
    // A wider, softer glow around it.
    ParticleSystem& halo = Child(bolt.gameObject(), "Glow");
    SetBurst(halo, {10, 0.4f, 0.55f, 5.f, 8.f, 0.6f, 0.9f, 1.6f, 0.f, White(glow, 0.1f, 0.35f)});
    halo.shape = ParticleSystem::Shape::Cone;
    halo.shapeAngle = 16.f;
    // A flash at the staff.
    ParticleSystem& flash = Child(bolt.gameObject(), "Flash");
    SetBurst(flash, {6, 0.18f, 0.26f, 0.3f, 1.2f, 0.7f, 1.f, 1.5f, 0.f, White(side, 0.7f, 0.85f)});
    flash.shape = ParticleSystem::Shape::Sphere;
    flash.shapeRadius = 0.15f;
    // Twinkles left along the path, drifting up.
    ParticleSystem& twinkles = Child(bolt.gameObject(), "Twinkles");
    SetBurst(twinkles, {24, 0.5f, 0.85f, 2.f, 9.f, 0.14f, 0.24f, 0.3f, -0.12f, White(side, 0.85f, 1.f)});
    twinkles.shape = ParticleSystem::Shape::Cone;
    twinkles.shapeAngle = 22.f;
    return bolt;
}

void Replay(GameObject& o) {
    for (ParticleSystem* ps : o.GetComponentsInChildren<ParticleSystem>()) {
        ps->Clear();
        ps->Play();
    }
}
}  // namespace EffectLooks

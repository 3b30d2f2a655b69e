/*
 * Assembles projectiles, the potion splash and the balloon from primitive shapes in code.
 * PoolController uses the pooled builders as factories, so each call makes a complete, independent
 * object. A projectile starts as a layered root, then gets a kinematic body and a trigger
 * collider, and last the view component, whose fields are wired to the parts just made. Long
 * projectiles lie along Z with the point at the positive end.
 */
#include "game/units/ProjectileFactory.h"

#include "game/effects/EffectLooks.h"
#include "game/flow/Layers.h"
#include "game/scene/ModelParts.h"
#include "game/units/ArrowColliderView.h"
#include "game/units/BalloonView.h"
#include "game/units/KinematicVelocity.h"
#include "game/units/ParticleEffectCallback.h"
#include "game/units/PoisonView.h"
#include "game/units/SpearView.h"
#include "game/units/StoneView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace ProjectileFactory {
namespace {
ShapeDef Shape(const char* name, const char* shape, Vector3 size, Color colour, Vector3 position = Vector3(0.f),
               Vector3 rotation = Vector3(0.f)) {
    ShapeDef s;
    s.name = name;
    s.shape = shape;
    s.size = size;
    s.colour = colour;
    s.position = position;
    s.rotation = rotation;
    return s;
}

GameObject& Root(Scene& scene, const char* name) {
    GameObject& o = scene.CreateGameObject(name);
    // This layer is absent from the sweep mask in ProjectileView, so projectiles do not sweep into
    // one another.
    o.SetLayer(Layers::Ranged_Weapon);
    return o;
}

Rigidbody& Body(GameObject& o, float mass) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetMass(mass);
    // A held projectile has to follow the hand it is parented to, not gravity; the throw switches
    // this off.
    rb.SetIsKinematic(true);
    rb.SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    return rb;
}

template <class C>
C& Trigger(GameObject& o) {
    auto& c = o.AddComponent<C>();
    // A trigger reports contacts without pushing back, which leaves the reaction to the view's
    // contact rules.
    c.SetIsTrigger(true);
    return c;
}

// Both arrow kinds share this body; the balloon flag changes the name, the fletching colour, the
// range and isBalloonArrow.
GameObject* BuildArrow(Scene& scene, bool balloon) {
    GameObject& o = Root(scene, balloon ? "BalloonArrow" : "Arrow");
    auto& rb = Body(o, 1.f);
    auto& col = Trigger<BoxCollider>(o);
    // The box reaches from -0.4 to 0.4 on Z, like the shaft; the tip, centred at 0.44, lies ahead
    // of it.
    col.SetSize({0.08f, 0.08f, 0.8f});
    MeshRenderer* shaft = nullptr;
    ModelParts::AddMesh(o.transform(), Shape("Shaft", "box", {0.04f, 0.04f, 0.8f}, Color(0.55f, 0.4f, 0.25f, 1.f)),
                        Layers::Ranged_Weapon, &shaft);
    ModelParts::AddMesh(o.transform(),
                        Shape("Tip", "cone", {0.07f, 0.14f, 0.07f}, Color(0.5f, 0.5f, 0.55f, 1.f), {0, 0, 0.44f},
                              {90, 0, 0}),
                        Layers::Ranged_Weapon);
    ModelParts::AddMesh(o.transform(),
                        Shape("Fletching", "box", {0.12f, 0.01f, 0.16f},
                              balloon ? Color(0.95f, 0.5f, 0.7f, 1.f) : Color(0.92f, 0.92f, 0.9f, 1.f), {0, 0, -0.34f}),
                        Layers::Ranged_Weapon);
    GameObject& trailObj = scene.CreateGameObject("Trail", &o.transform());
    auto& trail = trailObj.AddComponent<TrailRenderer>();
    trail.time = 0.25f;
    trail.startWidth = 0.06f;
    // Emission and the component both start off, so an arrow in the hand draws no streak.
    trail.emitting = false;
    trail.SetEnabled(false);
    auto& kv = o.AddComponent<KinematicVelocity>();
    auto& a = o.AddComponent<ArrowColliderView>();
    a.m_Collider = &col;
    a.m_Rigidbody = &rb;
    a.m_ArrowMesh = shaft;
    a.m_ArrowTrail = &trail;
    a.m_KinematicVelocity = &kv;
    a.isBalloonArrow = balloon;
    a.arrowRange = balloon ? ArrowColliderView::kBalloonArrowRange : ArrowColliderView::kArrowRange;
    return &o;
}
}  // namespace

GameObject* Arrow(Scene& scene) { return BuildArrow(scene, false); }
GameObject* BalloonArrow(Scene& scene) { return BuildArrow(scene, true); }

GameObject* Spear(Scene& scene) {
    GameObject& o = Root(scene, "Spear");
    auto& rb = Body(o, 0.2f);
    auto& col = Trigger<CapsuleCollider>(o);
    // Axis 2 is Z. The capsule lies along the throw like the shaft, a cylinder that stands upright
    // on Y until its 90 degree turn about X.
    col.SetDirection(2);
    col.SetRadius(0.06f);
    col.SetHeight(1.8f);
    MeshRenderer* mesh = nullptr;
    ModelParts::AddMesh(o.transform(), Shape("Shaft", "cylinder", {0.06f, 1.7f, 0.06f}, Color(0.5f, 0.35f, 0.2f, 1.f),
                                             Vector3(0.f), {90, 0, 0}),
                        Layers::Ranged_Weapon, &mesh);
    ModelParts::AddMesh(o.transform(),
                        Shape("Head", "cone", {0.12f, 0.3f, 0.12f}, Color(0.6f, 0.6f, 0.65f, 1.f), {0, 0, 0.95f},
                              {90, 0, 0}),
                        Layers::Ranged_Weapon);
    auto& s = o.AddComponent<SpearView>();
    s.m_Collider = &col;
    s.m_Rigidbody = &rb;
    s.spearMesh = mesh;
    return &o;
}

GameObject* Stone(Scene& scene) {
    GameObject& o = Root(scene, "Stone");
    // Light enough that the long throw (distance / 1.5 of impulse) lands near its target.
    auto& rb = Body(o, 0.43f);
    auto& col = Trigger<SphereCollider>(o);
    col.SetRadius(0.22f);
    // Matters once the stone stops being a trigger, as triggers do not bounce.
    col.SetBounciness(0.3f);
    ModelParts::AddMesh(o.transform(), Shape("Rock", "rock", {0.44f, 0.4f, 0.44f}, Color(0.45f, 0.43f, 0.4f, 1.f)),
                        Layers::Ranged_Weapon);
    auto& s = o.AddComponent<StoneView>();
    s.m_Collider = &col;
    s.m_Rigidbody = &rb;
    return &o;
}

GameObject* Poison(Scene& scene) {
    GameObject& o = Root(scene, "Poison");
    auto& rb = Body(o, 0.8f);
    auto& col = Trigger<SphereCollider>(o);
    // Slightly wider than the flask, whose radius is 0.12; the part of the neck above 0.14 is
    // outside the collider.
    col.SetRadius(0.14f);
    ModelParts::AddMesh(o.transform(), Shape("Flask", "sphere", {0.24f, 0.24f, 0.24f}, Color(0.35f, 0.85f, 0.3f, 1.f)),
                        Layers::Ranged_Weapon);
    ModelParts::AddMesh(o.transform(),
                        Shape("Neck", "cylinder", {0.08f, 0.14f, 0.08f}, Color(0.8f, 0.8f, 0.75f, 1.f), {0, 0.15f, 0}),
                        Layers::Ranged_Weapon);
    auto& p = o.AddComponent<PoisonView>();
    // The base class depends on these links: without a collider it skips its sweep, and without a
    // body it cannot switch kinematic or stop the potion.
    p.m_Collider = &col;
    p.m_Rigidbody = &rb;
    return &o;
}

GameObject* PoisonEffect(Scene& scene) {
    // The splash gets no body or collider here; the damage is dealt by PoisonView.
    GameObject& o = scene.CreateGameObject("PoisonSplash");
    ParticleSystem& ps = EffectLooks::PoisonSplash(o);
    auto& cb = o.AddComponent<ParticleEffectCallback>();
    cb.m_ParticleSystem = &ps;
    return &o;
}

GameObject& Balloon(Scene& scene) {
    GameObject& o = scene.CreateGameObject("Balloon");
    o.AddComponent<BalloonView>();
    // Above the knot on a string, so it floats over the body it lifts.
    ModelParts::AddMesh(o.transform(), Shape("String", "box", {0.02f, 2.f, 0.02f}, Color(0.9f, 0.9f, 0.9f, 1.f), {0, 1.f, 0}),
                        Layers::Default);
    // The string spans 0 to 2 in height and the ball 1.85 to 3.55, so the two overlap by 0.15 and
    // show no gap.
    ModelParts::AddMesh(o.transform(),
                        Shape("Ball", "sphere", {1.4f, 1.7f, 1.4f}, Color(0.95f, 0.3f, 0.45f, 1.f), {0, 2.7f, 0}),
                        Layers::Default);
    return o;
}

const Gradient& TrailColours(bool self) {
    // Built once on first use and shared, so the returned reference stays valid while the program
    // runs. Both gradients fade by alpha alone, from 0.9 to 0.
    static const Gradient player(Color(0.35f, 0.6f, 1.f, 0.9f), Color(0.35f, 0.6f, 1.f, 0.f));
    static const Gradient opponent(Color(1.f, 0.35f, 0.3f, 0.9f), Color(1.f, 0.35f, 0.3f, 0.f));
    return self ? player : opponent;
}

}  // namespace ProjectileFactory

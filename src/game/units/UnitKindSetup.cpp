/*
 * Equips a finished unit rig with the components its definition asks for. Add is the entry point:
 * it puts the event receiver on the animator object, builds one attacker by kind, then adds the
 * weapon components listed in the definition. The helpers find weapons and bones, create
 * attachment points and effects, and link everything to the unit's PlayerView. Links into the
 * event receiver come last, since its handlers read them only when a clip event fires.
 */
#include "game/units/UnitKindSetup.h"

#include <algorithm>

#include "game/combat/PlayerBerserkerView.h"
#include "game/combat/PlayerView.h"
#include "game/flow/Layers.h"
#include "game/scene/ModelParts.h"
#include "game/scene/UnitRig.h"
#include "game/units/AirTarget.h"
#include "game/units/BoarRiderView.h"
#include "game/units/BombCarrierView.h"
#include "game/units/PlayerBoarRiderView.h"
#include "game/units/PlayerBombCarrierView.h"
#include "game/units/ArrowView.h"
#include "game/units/PlayerArcherView.h"
#include "game/units/PlayerCatapultView.h"
#include "game/units/PlayerMagicStickView.h"
#include "game/units/PlayerPoisonView.h"
#include "game/units/PlayerSorcererView.h"
#include "game/units/PlayerSpearView.h"
#include "game/units/PlayerStonerView.h"
#include "game/units/UnitKindAnimEvents.h"
#include "game/units/StickShooterView.h"
#include "game/effects/EffectLooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/anim/Animator.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace UnitKindSetup {
namespace {
// The names are compared as text, so a component must be spelled in the definition exactly as in
// the calls below.
bool Has(const UnitDef& def, const char* component) {
    return std::find(def.components.begin(), def.components.end(), component) != def.components.end();
}

// Returns the first weapon of the kind, or null if the rig has none; WeaponsOf below collects all
// of them for units that carry a pair.
GameObject* WeaponOf(const UnitRig& rig, const char* kind) {
    for (const UnitRig::Weapon& w : rig.weapons)
        if (w.def.kind == kind) return w.object.get();
    return nullptr;
}

// Null covers both a bone the rig lacks and a bone without an object, so callers need only one
// check.
GameObject* BoneOf(const UnitRig& rig, const char* name) {
    const UnitRig::Bone* b = rig.FindBone(name);
    return b ? b->object.get() : nullptr;
}

// Passes a null parent on as a null result, so a missing bone or weapon leaves the reference empty
// instead of crashing. The new point takes its parent's layer.
GameObject* Point(GameObject* parent, const char* name, const Vector3& at = Vector3(0.f)) {
    return parent ? &ModelParts::AddEmpty(parent->transform(), name, at, parent->layer()) : nullptr;
}

// The look's resting prop in a hand that now holds the real, pooled projectile.
void HideStandIn(GameObject* hand, const char* name) {
    if (!hand) return;
    // The prop may sit at any depth below the hand; a look without one needs nothing hidden.
    if (Transform* t = hand->transform().FindDeep(name)) t->gameObject().SetActive(false);
}

// Sets up a one-time puff that waits to be played: all particles leave at time 0, at between half
// and full speed, so speed 9 gives 4.5 to 9. Callers wanting a steady stream pass a count of 0,
// then turn on looping and set a rate.
ParticleSystem& Burst(GameObject& parent, const char* name, const Color& colour, int count, float speed) {
    GameObject& o = parent.scene().CreateGameObject(name, &parent.transform());
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.looping = false;
    ps.duration = 0.3f;
    ps.rateOverTime = 0.f;
    ps.bursts = {{0.f, count}};
    ps.startLifetime = 0.4f;
    ps.startLifetimeMax = 0.9f;
    ps.startSpeed = 0.5f * speed;
    ps.startSpeedMax = speed;
    ps.startSize = 0.3f;
    ps.startSizeMax = 0.7f;
    ps.startColor = colour;
    ps.shape = ParticleSystem::Shape::Hemisphere;
    ps.sizeOverLifetimeEnd = 0.2f;
    return ps;
}

void Bow(GameObject& root, UnitRig& rig, PlayerView& pv) {
    auto& bow = root.AddComponent<ArrowView>();
    bow.playerView = &pv;
    GameObject* hand = rig.holder1.get();
    bow.rightHandTransform = hand;
    bow.arrowHolder = Point(hand, "ArrowHolder", {0.f, 0.f, 0.35f});
    // The string needs a bow to hang on; without one the unit still gets its ArrowView, but no
    // line.
    if (GameObject* b = WeaponOf(rig, "Bow")) {
        // Ordered from top to bottom with the resting middle in between, matching the three
        // positions of the line.
        bow.lineTransforms = {Point(b, "StringTop", {0.f, 0.58f, 0.05f}), Point(b, "StringRest", {0.f, 0.f, 0.05f}),
                              Point(b, "StringBottom", {0.f, -0.58f, 0.05f})};
        auto& line = b->AddComponent<LineRenderer>();
        line.SetWidth(0.015f);
        line.SetColor(Color(0.95f, 0.92f, 0.85f, 1.f));
        line.SetPositionCount(3);
        bow.lineRenderer = &line;
    }
}

void Mage(GameObject& root, UnitRig& rig, PlayerView& pv) {
    auto& mage = root.AddComponent<PlayerMagicStickView>();
    mage.playerView = &pv;
    mage.stick = WeaponOf(rig, "MagicStick");
    mage.rightHand = BoneOf(rig, "RightHand");
    // Two resting places for the stick, one in the hand and one on the holder, so it can be moved
    // between them; either stays empty if its bone or holder is missing.
    mage.rightHandMagicStickTransform = Point(mage.rightHand.get(), "StickInHand", Vector3(0.f, -0.1f, 0.f));
    mage.holderMagicStickTransform = Point(rig.holder1.get(), "StickOnHolder");
    GameObject& effect = ModelParts::AddEmpty(root.transform(), "MagicEffect", Vector3(0.f), Layers::Default);
    mage.effect = &effect;
    mage.blue = &EffectLooks::MagicBlast(effect, "Blue", true);
    mage.red = &EffectLooks::MagicBlast(effect, "Red", false);
    // Both colours start at the same spot, slightly above and ahead of the mage's root.
    for (ParticleSystem* ps : {mage.blue.get(), mage.red.get()}) ps->transform().SetLocalPosition({0.f, 1.2f, 0.8f});
    // The blast: a box in front of the mage, open for half a second per cast.
    GameObject& blast = ModelParts::AddEmpty(effect.transform(), "ShootCollider", {0.f, 1.f, 3.f}, Layers::Ranged_Weapon);
    auto& box = blast.AddComponent<BoxCollider>();
    box.SetIsTrigger(true);
    // With its centre 3 ahead, a depth of 5 covers 0.5 to 5.5 in front of the mage, and a width of
    // 3 reaches 1.5 to each side.
    box.SetSize({3.f, 2.5f, 5.f});
    blast.AddComponent<StickShooterView>().playerView = &pv;
    // Kept inactive so that nothing is hit before the first cast.
    blast.SetActive(false);
    mage.shootCollider = &blast;
}

std::vector<GameObject*> WeaponsOf(const UnitRig& rig, const char* kind) {
    std::vector<GameObject*> out;
    for (const UnitRig::Weapon& w : rig.weapons)
        if (w.def.kind == kind && w.object) out.push_back(w.object.get());
    return out;
}

// The object a weapon hangs on, or null for a missing or parentless weapon.
GameObject* HolderOf(GameObject* weapon) {
    return weapon && weapon->transform().parent() ? &weapon->transform().parent()->gameObject() : nullptr;
}

void Berserker(GameObject& root, UnitRig& rig, UnitKindAnimEvents& events) {
    auto& b = root.AddComponent<PlayerBerserkerView>();
    const AttackerDef& a = rig.def.attacker;
    b.minDistanceToAttack = a.minDistanceToAttack;
    b.minTimeToAttack = a.minTimeToAttack;
    b.maxTimeToAttack = a.maxTimeToAttack;
    // Right axe in holder1, left in holder2; each hangs where the template put it.
    for (GameObject* axe : WeaponsOf(rig, "AxeView")) {
        GameObject* holder = HolderOf(axe);
        // Any parent other than holder1 counts as the left side. Should two axes share a side, the
        // later one replaces the earlier.
        const bool right = holder == rig.holder1.get();
        (right ? b.rightBerserker : b.leftBerserker) = axe;
        (right ? b.rightHandBerserkerTransform : b.leftHandBerserkerTransform) = holder;
        (right ? b.rightHolderBerserkerTransform : b.leftHolderBerserkerTransform) = holder;
    }
    events.playerBerserkerView = &b;
}

// Builds the carrier together with its bomb's blast and fuse. The bomb has two resting places, its
// original parent while idle and holder1 for the strike.
void BombCarrier(GameObject& root, UnitRig& rig, PlayerView& pv, UnitKindAnimEvents& events) {
    auto& c = root.AddComponent<PlayerBombCarrierView>();
    c.playerView = &pv;
    c.minDistanceToAttack = rig.def.attacker.minDistanceToAttack;
    GameObject* bomb = WeaponOf(rig, "Bomb");
    c.carrierBomb = bomb;
    // Without a bomb the event receiver is never linked, so the bomb's clip events have no effect.
    if (!bomb) return;
    c.playerBombStickCarrierOnIdle = HolderOf(bomb);
    c.playerBombStickCarrierOnHit = rig.holder1;
    auto& blast = bomb->AddComponent<BombCarrierView>();
    blast.playerView = &pv;
    blast.bombBlastParticle = &Burst(*bomb, "Blast", Color(1.f, 0.6f, 0.2f, 0.95f), 70, 9.f);
    // The object stays inactive as well, so the blast has to be activated before it can show.
    blast.bombBlastParticle->gameObject().SetActive(false);
    // A count of 0 removes the opening burst, leaving a steady 14 sparks a second. The upper
    // lifetime of 0.9 from Burst still applies, so sparks last between 0.25 and 0.9 seconds.
    ParticleSystem& fuse = Burst(*bomb, "Fuse", Color(1.f, 0.8f, 0.3f, 1.f), 0, 1.f);
    fuse.looping = true;
    fuse.playOnAwake = true;
    fuse.rateOverTime = 14.f;
    fuse.startSize = 0.06f;
    fuse.startSizeMax = 0.12f;
    fuse.startLifetime = 0.25f;
    fuse.transform().SetLocalPosition({0.f, 0.3f, 0.f});
    c.carrierBombParticle = &fuse;
    events.playerBombCarrierView = &c;
}

void BoarRider(GameObject& root, UnitRig& rig, PlayerView& pv, UnitKindAnimEvents& events) {
    auto& r = root.AddComponent<PlayerBoarRiderView>();
    r.playerView = &pv;
    r.minDistanceToAttack = rig.def.attacker.minDistanceToAttack;
    // Keeps the hitting distance below the distance at which the attack starts: for an attack
    // distance of 2.5 it can be 2 at most, and a smaller preset stays.
    r.minDistanceToHit = std::min(r.minDistanceToHit, 0.8f * r.minDistanceToAttack);
    r.minTimeToAttack = rig.def.attacker.minTimeToAttack;
    r.maxTimeToAttack = rig.def.attacker.maxTimeToAttack;
    // Taken from the speed at setup time, so a later change of movementSpeed does not alter the
    // force.
    r.attackForce = 2.f * pv.movementSpeed;
    r.boar = rig.mount;
    r.boarAnim = rig.mountAnimator;
    // The boar carries the rider: it is the body that walks after the agent.
    if (rig.mountAnimator) pv.anim = rig.mountAnimator;
    Animator* boarAnim = rig.mountAnimator.get();
    // The rest hangs on the mount; without its animator the rider gets no reach volume, dust or
    // event links.
    if (!boarAnim) return;
    GameObject& boarRoot = boarAnim->gameObject();
    boarRoot.AddComponent<AnimationEvents>().riderView = &r;
    // The strike's reach in front of the tusks.
    const UnitRig::Bone* body = rig.FindBone("Body");
    // A mount without a usable Body bone carries the reach on its root instead, where it does not
    // follow the body's animation.
    GameObject* at = body && body->object ? body->object.get() : &boarRoot;
    GameObject& reach = ModelParts::AddEmpty(at->transform(), "BoarReach", {0.f, 0.f, 1.6f}, Layers::Extra_Weapon);
    auto& box = reach.AddComponent<BoxCollider>();
    box.SetIsTrigger(true);
    // Centred 1.6 ahead with a depth of 1.2, the box covers 1.0 to 2.2 in front of its parent.
    box.SetSize({1.4f, 1.2f, 1.2f});
    auto& view = reach.AddComponent<BoarRiderView>();
    view.playerView = &pv;
    view.playerBoarRiderView = &r;
    r.boarRiderView = &view;
    ParticleSystem& dust = Burst(boarRoot, "Dust", Color(0.7f, 0.62f, 0.5f, 0.6f), 0, 1.5f);
    // It loops once started, but playOnAwake is still off from Burst, so the dust does not appear
    // by itself.
    dust.looping = true;
    dust.rateOverTime = 18.f;
    dust.transform().SetLocalPosition({0.f, 0.1f, -0.8f});
    r.boarRunParticke = &dust;
    events.playerBoarRiderView = &r;
}

void Catapult(GameObject& root, UnitRig& rig, PlayerView& pv, UnitKindAnimEvents& events) {
    auto& cat = root.AddComponent<PlayerCatapultView>();
    cat.playerView = &pv;
    cat.minDistance = rig.def.attacker.minDistance;
    // The stone's seat hangs on the bucket bone and so swings with the arm.
    cat.spawnPoint = Point(BoneOf(rig, "Bucket"), "StoneSeat", {0.f, 0.25f, 0.f});
    // Both models are handed over so that the catapult can swap the intact one for the broken one.
    cat.catapultTransform = rig.intactModel;
    cat.brokenCatapultTransform = rig.brokenModel;
    GameObject& fx = ModelParts::AddEmpty(root.transform(), "CatapultExplosion", Vector3(0.f), Layers::Default);
    cat.explosionPS = &Burst(fx, "Burst", Color(0.55f, 0.45f, 0.35f, 0.9f), 50, 5.f);
    // The whole effect object is inactive, so it has to be switched on before its burst can be
    // seen.
    fx.SetActive(false);
    events.playerCatapultView = &cat;
}
}  // namespace

// Expects the PlayerView to be on the root already and the rig to have its animator object; if
// either is missing, nothing is added at all. A second call on the same unit would add the
// components again.
void Add(GameObject& root, UnitRig& rig) {
    PlayerView* pv = root.GetComponent<PlayerView>();
    GameObject* animObj = rig.animatorObject.get();
    if (!pv || !animObj) return;
    const UnitDef& def = rig.def;
    const std::string& kind = def.attacker.kind;
    // Created before the branches, because they store their components in it.
    auto& events = animObj->AddComponent<UnitKindAnimEvents>();
    events.playerView = pv;

    // At most one attacker is chosen here, and an unknown kind simply adds none.
    if (kind == "PlayerArcherView") {
        root.AddComponent<PlayerArcherView>().minDistance = def.attacker.minDistance;
    } else if (kind == "PlayerSpearView") {
        auto& spear = root.AddComponent<PlayerSpearView>();
        spear.minDistance = def.attacker.minDistance;
        spear.rightSpawnPoint = Point(rig.holder1.get(), "SpearHold");
        HideStandIn(rig.holder1.get(), "HeldSpear");
        events.playerSpearView = &spear;
    } else if (kind == "PlayerCatapultView") {
        Catapult(root, rig, *pv, events);
    } else if (kind == "PlayerSorcererView") {
        root.AddComponent<PlayerSorcererView>();
    } else if (kind == "PlayerBerserkerView") {
        Berserker(root, rig, events);
    } else if (kind == "PlayerBombCarrierView") {
        BombCarrier(root, rig, *pv, events);
    } else if (kind == "PlayerBoarRiderView") {
        BoarRider(root, rig, *pv, events);
    }
    // These checks do not depend on the attacker kind or on each other, so a unit can combine an
    // attacker with one or more of these components.
    if (Has(def, "ArrowView")) {
        Bow(root, rig, *pv);
        // Bow returns nothing, so the new component is fetched from the root; the mage below does
        // the same.
        events.arrowView = root.GetComponent<ArrowView>();
    }
    if (Has(def, "PlayerStonerView")) {
        auto& stoner = root.AddComponent<PlayerStonerView>();
        stoner.playerView = pv;
        stoner.spawnPoint = Point(rig.holder1.get(), "StoneHold", {0.f, -0.05f, 0.05f});
        HideStandIn(rig.holder1.get(), "HeldStone");
        events.playerStonerView = &stoner;
    }
    if (Has(def, "PlayerPoisonView")) {
        auto& potions = root.AddComponent<PlayerPoisonView>();
        potions.playerView = pv;
        // holder2 is the left hand and holder1 the right, the same sides as for the berserker's
        // axes.
        potions.leftSpawnPoint = Point(rig.holder2.get(), "PotionHoldLeft", {0.f, -0.05f, 0.05f});
        potions.rightSpawnPoint = Point(rig.holder1.get(), "PotionHoldRight", {0.f, -0.05f, 0.05f});
        HideStandIn(rig.holder1.get(), "HeldFlask");
        events.playerPoisonView = &potions;
    }
    if (Has(def, "PlayerMagicStickView")) {
        Mage(root, rig, *pv);
        events.playerMagicStickView = root.GetComponent<PlayerMagicStickView>();
    }
    // Added whatever the kind, so every unit that passed the check at the top has one.
    auto& air = root.AddComponent<AirTarget>();
    air.playerView = pv;
}

}  // namespace UnitKindSetup

/*
 * Turns a built unit rig into a fighting unit by adding components and cross-linking them through
 * the PlayerView. Add is the entry point and calls the helpers in a fixed order: agent, body rig,
 * body parts, animation-event relay, weapons, attacker, then the listed components. The relay
 * comes before the listed components because two of them register themselves with it. A rig is
 * either jointed or a puppet, and that choice also decides where melee blows are detected. Objects
 * absent from the rig are skipped, so a partial template still gets the rest of its setup.
 */
#include "game/scene/UnitCombatSetup.h"

#include <algorithm>
#include <string>

#include "game/combat/ActiveRagdollView.h"
#include "game/combat/AxeView.h"
#include "game/combat/BoxingView.h"
#include "game/combat/FwdCollisionCheckerView.h"
#include "game/combat/KatanaView.h"
#include "game/combat/PlayerAnimEvent.h"
#include "game/combat/PlayerBoxingView.h"
#include "game/combat/PlayerGiantView.h"
#include "game/combat/PlayerPuppetBehaviour.h"
#include "game/combat/PlayerSamuraiView.h"
#include "game/combat/PlayerShieldView.h"
#include "game/combat/PlayerView.h"
#include "game/combat/PlayerWeaponView.h"
#include "game/combat/RagdollCollider.h"
#include "game/combat/ShieldView.h"
#include "game/combat/StandStability.h"
#include "game/combat/WeaponView.h"
#include "game/flow/Layers.h"
#include "game/scene/ActiveRagdollAnimationTarget.h"
#include "game/scene/UnitRig.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ragdoll/CenterOfMassTracker.h"
#include "platform/ragdoll/Puppet.h"

namespace UnitCombatSetup {
namespace {
// The layers that count as footing, shared by the puppet behaviour and StandStability so both rigs
// agree on what a unit can stand on.
constexpr std::uint32_t kGround =
    Layers::Mask(Layers::Ground) | Layers::Mask(Layers::Wall) | Layers::Mask(Layers::Default);

void Agent(UnitRig& rig, PlayerView& pv) {
    GameObject* o = rig.agentObject.get();
    if (!o) {
        Log::Warn("{}: unit template without an agent object; the unit stands", UnitTypeName(rig.def.unitType));
        return;
    }
    auto& a = o->AddComponent<NavMeshAgent>();
    const float s = rig.def.look.height / 1.8f;
    a.SetRadius(std::clamp(0.35f * s * rig.def.look.girth, 0.3f, 1.2f));
    a.SetHeight(rig.def.look.height);
    a.SetSpeed(pv.movementSpeed);
    // The agent leaves the object's rotation alone, so turning the unit is up to other code.
    a.SetUpdateRotation(false);
    // Off until the battle: units stand still while the player draws.
    a.SetEnabled(false);
    // Set only on this path: without an agent object both fields keep the values they had.
    pv.agent = &a;
    pv.agentObject = o;
}

// The path for rigs that are not jointed. Without a puppet nothing is added and the view's puppet
// fields stay untouched.
void PuppetRig(UnitRig& rig, PlayerView& pv) {
    Puppet* p = rig.puppet.get();
    if (!p) return;
    pv.puppetMaster = p;
    auto& b = pv.gameObject().AddComponent<PlayerPuppetBehaviour>();
    b.playerView = &pv;
    b.centerOfMass = rig.centerOfMass;
    b.groundLayers = kGround;
    pv.playerPuppetBehaviour = &b;
}

// Describes each bone to the ragdoll view, then ties getting up back to the unit. The ragdoll root
// is required; without it pv.activeRagdoll is not set.
void JointRig(UnitRig& rig, PlayerView& pv) {
    GameObject* root = rig.ragdollRoot.get();
    if (!root) return;
    auto& r = root->AddComponent<Brenmoor::ActiveRagdollView>();
    // The index itself becomes the HumanBodyBone, so rig.bones must be in that enum's order.
    // Entries past kHumanBoneCount have no enum value and are left out.
    for (size_t i = 0; i < rig.bones.size() && i < static_cast<size_t>(kHumanBoneCount); ++i) {
        const UnitRig::Bone& b = rig.bones[i];
        Brenmoor::RagdollProperty prop;
        prop.name = b.name;
        prop.bone = static_cast<HumanBodyBone>(i);
        prop.rb = b.body;
        prop.configurableJoint = b.joint;
        if (GameObject* o = b.object.get()) prop.animationTarget = o->GetComponent<ActiveRagdollAnimationTarget>();
        r.ragdollProperties.push_back(std::move(prop));
    }
    r.animatedRoot = rig.animatorObject;
    pv.activeRagdoll = &r;
    // The callback can outlive the unit, so it holds a Ref and looks the unit up on each call; a
    // unit that is gone or dead does not get up.
    Ref<PlayerView> unit(&pv);
    r.OnGetUp.Add([unit] {
        if (PlayerView* u = unit.get(); u && !u->isDead) u->GetUp();
    });
    auto& s = root->AddComponent<StandStability>();
    s.ragdoll = &r;
    s.groundLayer = kGround;
}

// Links each bone's body back to the unit. A body that already has a RagdollCollider is skipped
// whole, so a second pass adds no duplicate and leaves that collider's playerView as it was.
void BodyParts(UnitRig& rig, PlayerView& pv) {
    for (const UnitRig::Bone& b : rig.bones)
        if (Rigidbody* rb = b.body.get())
            if (!rb->GetComponent<RagdollCollider>()) rb->gameObject().AddComponent<RagdollCollider>().playerView = &pv;
}

// Kinds are matched by exact name. Weapons tests for the same five names before calling and uses
// the result unchecked, so a new melee kind has to be added in both places.
WeaponView* WeaponOfKind(GameObject& o, const std::string& kind) {
    if (kind == "WeaponView") return &o.AddComponent<WeaponView>();
    if (kind == "AxeView") return &o.AddComponent<AxeView>();
    if (kind == "KatanaView") return &o.AddComponent<KatanaView>();
    if (kind == "ShieldView") return &o.AddComponent<ShieldView>();
    if (kind == "BoxingView") return &o.AddComponent<BoxingView>();
    return nullptr;
}

// Where a weapon's blows are found. On a puppet rig the weapon's own object:
// the visible skeleton is the animated one. On a joint rig the physical arm
// only approaches the swing, so the blow is taken from a copy of the weapon's
// volume on the hidden animated hand, which swings exactly as the clip does.
GameObject& HitVolume(UnitRig& rig, GameObject& weapon) {
    if (!rig.jointRig) return weapon;
    // The weapon hangs from a holder, which hangs from the hand. The hand's name finds the bone,
    // and the bone leads to its animated twin; a gap in that chain falls back to the weapon
    // itself.
    Transform* holder = weapon.transform().parent();
    Transform* hand = holder ? holder->parent() : nullptr;
    const UnitRig::Bone* bone = hand ? rig.FindBone(hand->gameObject().name) : nullptr;
    GameObject* animated = bone ? bone->animated.get() : nullptr;
    if (!animated || animated == &hand->gameObject()) return weapon;
    // Rebuilds the holder and weapon poses under the animated hand, so the volume sits at the same
    // offset there as the visible weapon does on the physical hand.
    GameObject& h = weapon.scene().CreateGameObject("HolderReach", &animated->transform());
    h.transform().SetLocalPosition(holder->localPosition());
    h.transform().SetLocalRotation(holder->localRotation());
    GameObject& reach = weapon.scene().CreateGameObject(weapon.name + "Reach", &h.transform());
    // Layer and tag are copied so the separate volume is still recognised as that weapon in
    // collisions.
    reach.SetLayer(weapon.layer());
    reach.tag = weapon.tag;
    reach.transform().SetLocalPosition(weapon.transform().localPosition());
    reach.transform().SetLocalRotation(weapon.transform().localRotation());
    return reach;
}

// Gives each melee weapon a trigger volume that finds blows, and a solid weapon a blocking box as
// well. The weapon view goes on the object with the trigger, not on the visible weapon.
void Weapons(UnitRig& rig, PlayerView& pv) {
    for (UnitRig::Weapon& w : rig.weapons) {
        GameObject* o = w.object.get();
        if (!o) continue;
        const bool melee = w.def.kind == "WeaponView" || w.def.kind == "AxeView" || w.def.kind == "KatanaView" ||
                           w.def.kind == "ShieldView" || w.def.kind == "BoxingView";
        if (!melee) continue;  // bows, sticks and bombs belong to their unit kinds
        // No side goes below 0.08, so a thin blade keeps some volume: 0.02 by 0.05 by 1.2 becomes
        // 0.08 by 0.08 by 1.2.
        const Vector3 size = glm::max(w.def.shape.size, Vector3(0.08f));
        if (!w.def.trigger) {
            // A solid weapon (the shield) stops projectiles where it shows.
            o->AddComponent<BoxCollider>().SetSize(size);
        }
        // The blow: a trigger volume of its own (a solid weapon's a little larger,
        // so it finds what it strikes, kinematic bodies included) on a kinematic
        // body: a wall is static, and two bodiless colliders never meet.
        GameObject& hit = HitVolume(rig, *o);
        // A copy on the animated hand is used as it is. When HitVolume returned the weapon itself,
        // a child is made instead, so the trigger and kinematic body stay apart from the solid
        // box.
        GameObject* at = &hit;
        if (&hit == o) {
            at = &o->scene().CreateGameObject(o->name + "Reach", &o->transform());
            at->SetLayer(o->layer());
            at->tag = o->tag;
        }
        // Only the solid shield itself stops projectiles, not the reach of its bash.
        if (!w.def.trigger) at->SetLayer(Layers::Melee_Weapon);
        // For a solid 0.6 by 0.8 by 0.1 shield the trigger measures 0.72 by 0.96 by 1.1.
        auto& t = at->AddComponent<BoxCollider>();
        // A bash pushes through: the shield's reach runs half a metre out from its face.
        t.SetSize(w.def.trigger ? size : Vector3(size.x * 1.2f, size.y * 1.2f, size.z + 1.f));
        t.SetIsTrigger(true);
        at->AddComponent<Rigidbody>().SetIsKinematic(true);
        WeaponView* v = WeaponOfKind(*at, w.def.kind);
        v->playerView = &pv;
    }
}

// The first weapon of the kind decides the result, even if its object is null; later ones are not
// tried.
GameObject* WeaponObject(UnitRig& rig, const char* kind) {
    for (UnitRig::Weapon& w : rig.weapons)
        if (w.def.kind == kind) return w.object.get();
    return nullptr;
}

// Adds at most one attacker, copying its timing and distances from the definition. A kind not
// named here adds none.
void Attacker(UnitRig& rig, PlayerView& pv) {
    const AttackerDef& a = rig.def.attacker;
    GameObject& go = pv.gameObject();
    if (a.kind == "PlayerWeaponView") {
        auto& w = go.AddComponent<PlayerWeaponView>();
        w.attackType = a.attackType;
        w.minDistanceToAttack = a.minDistanceToAttack;
        w.minTimeToAttack = a.minTimeToAttack;
        w.maxTimeToAttack = a.maxTimeToAttack;
        w.attackRange = a.attackRange;
        w.minDistance = a.minDistance;
    } else if (a.kind == "PlayerBoxingView") {
        auto& b = go.AddComponent<PlayerBoxingView>();
        b.minDistanceToAttack = a.minDistanceToAttack;
        b.minTimeToAttack = a.minTimeToAttack;
        b.maxTimeToAttack = a.maxTimeToAttack;
    } else if (a.kind == "PlayerGiantView") {
        auto& g = go.AddComponent<PlayerGiantView>();
        g.minDistanceToAttack = a.minDistanceToAttack;
        g.minTimeToAttack = a.minTimeToAttack;
        g.maxTimeToAttack = a.maxTimeToAttack;
    }
}

// Names not handled here are ignored. The events pointer may be null when the rig has no animator
// object, so each use of it is guarded.
void Components(UnitRig& rig, PlayerView& pv, PlayerAnimEvent* events) {
    for (const std::string& c : rig.def.components) {
        if (c == "PlayerSamuraiView") {
            auto& s = pv.gameObject().AddComponent<PlayerSamuraiView>();
            s.playerView = &pv;
            s.katana = WeaponObject(rig, "KatanaView");
            s.rightHandKatanaTransform = rig.holder1;
            s.holderKatanaTransform = rig.holder1;
            if (events) events->playerSamuraiView = &s;
        } else if (c == "PlayerShieldView") {
            auto& s = pv.gameObject().AddComponent<PlayerShieldView>();
            s.playerView = &pv;
            GameObject* shield = WeaponObject(rig, "ShieldView");
            s.shield = shield;
            // The shield stays on its arm; the bash clip moves the arm and turns the hand.
            GameObject* arm = shield && shield->transform().parent() ? &shield->transform().parent()->gameObject() : nullptr;
            s.rightHand = arm;
            s.holder = arm;
            // Records the shield's resting pose on the arm as an empty object. Both slots point to
            // it, so hand and holder give the same pose; it has to be taken while the shield is
            // still at rest.
            if (shield && arm) {
                GameObject& pose = pv.scene().CreateGameObject("ShieldPose", &arm->transform());
                pose.transform().SetLocalPosition(shield->transform().localPosition());
                pose.transform().SetLocalRotation(shield->transform().localRotation());
                s.rightHandShieldTransform = &pose;
                s.holderShieldTransform = &pose;
            }
            if (events) events->playerShieldView = &s;
        } else if (c == "FwdCollisionCheckerView") {
            GameObject* o = rig.fwdCollisionChecker.get();
            if (!o) continue;
            auto& col = o->AddComponent<SphereCollider>();
            // Grows with the unit: 0.45 at height 1.8, 0.9 at height 3.6.
            col.SetRadius(0.45f * rig.def.look.height / 1.8f);
            col.SetIsTrigger(true);
            o->AddComponent<FwdCollisionCheckerView>().playerView = &pv;
        }
    }
}
}  // namespace

void Add(UnitRig& rig, PlayerView& pv) {
    pv.anim = rig.bodyAnimator;
    // Rigs without a separate attack animator play attacks on the body animator.
    pv.attackAnim = rig.attackAnimator ? rig.attackAnimator : rig.bodyAnimator;
    Agent(rig, pv);
    if (rig.jointRig)
        JointRig(rig, pv);
    else
        PuppetRig(rig, pv);
    BodyParts(rig, pv);
    // Stays null without an animator object; Components then skips the relay links.
    PlayerAnimEvent* events = nullptr;
    if (GameObject* a = rig.animatorObject.get()) {
        events = &a->AddComponent<PlayerAnimEvent>();
        events->playerView = &pv;
        pv.playerAnimEvent = events;
    }
    Weapons(rig, pv);
    Attacker(rig, pv);
    Components(rig, pv, events);
}

}  // namespace UnitCombatSetup

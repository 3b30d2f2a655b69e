#pragma once
#include <string>
#include <vector>

#include "game/scene/ContentDefs.h"
#include "game/units/HumanoidClips.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Animator;
class CenterOfMassTracker;
class ConfigurableJoint;
class Puppet;
class Rigidbody;

// The object tree of a unit as its template built it, for the game code that
// drives it: the bones with their bodies and joints, the animators, the
// puppet (puppet rig) or the jointed ragdoll (joint rig), the agent object,
// the weapon holders and weapons.
class UnitRig : public Component {
public:
    // One bone of the body. Humanoids have the fifteen bones of
    // HumanoidSkeleton, in its order; a catapult has the bones of its rig.
    struct Bone {
        std::string name;
        std::string parent;       // empty for the root bone
        Ref<GameObject> object;   // the bone that shows: meshes and holders hang on it
        Ref<GameObject> animated; // the bone the animator poses (the same object on a puppet rig)
        // The physical part, where the bone has one of its own (hands and feet
        // ride on the lower limbs): a puppet muscle's body, a joint-rig body,
        // an engine's kinematic frame.
        Ref<Rigidbody> body;
        Ref<ConfigurableJoint> joint;  // joint rig: to the parent bone's body (the hips' to the world)
        std::string shape;             // of its mesh: box, sphere or capsule
        Vector3 size{0.f};
        Vector3 center{0.f};  // of the mesh, in the bone's space
    };
    struct Weapon {
        WeaponDef def;
        Ref<GameObject> object;
    };

    RigKind rig = RigKind::Humanoid;
    bool jointRig = false;  // the template's isNewSystem
    HumanoidAttack attack = HumanoidAttack::None;  // what the attack clip plays (humanoids)
    bool attackOnBody = false;  // the body animator plays the attack (no attack animator)

    Ref<GameObject> animatorObject;  // root of the animated skeleton; animation events arrive here
    Ref<Animator> bodyAnimator;      // idle, walk, knock-downs (and the attack when attackOnBody)
    Ref<Animator> attackAnimator;    // the swings, over the body's upper half
    Ref<Animator> mountAnimator;     // the boar under a rider, or the catapult's own
    Ref<GameObject> agentObject;
    Ref<GameObject> hips, spine, head;  // visible bones
    Ref<GameObject> holder1, holder2, back, mount;
    Ref<GameObject> fwdCollisionChecker;
    Ref<GameObject> spawnParticles;
    // Puppet rig: the puppet (muscles in fixed order, pelvis first) and its tilt.
    Ref<Puppet> puppet;
    Ref<CenterOfMassTracker> centerOfMass;
    // Joint rig: the root of the physical skeleton (its bones carry the bodies).
    Ref<GameObject> ragdollRoot;
    // Engine rigs: the intact and the broken model.
    Ref<GameObject> intactModel, brokenModel;
    std::vector<Bone> bones;
    std::vector<Weapon> weapons;
    // The unit template's definition (attacker settings, projectile, components).
    UnitDef def;

    const Bone* FindBone(const std::string& name) const;
};

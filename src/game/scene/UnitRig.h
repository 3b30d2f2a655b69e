#pragma once
#include <string>
#include <vector>

#include "game/scene/ContentDefs.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

// The object tree of a unit as its template built it, for the modules that
// attach to it: physics bodies and joints go on the bones (with the sizes
// given here), the navigation agent on the agent object, the animator on
// the animator object, weapon colliders on the weapon objects.
class UnitRig : public Component {
public:
    struct Bone {
        std::string name;
        std::string parent;  // empty for the root bone
        Ref<GameObject> object;
        std::string shape;  // box, sphere or capsule
        Vector3 size{0.f};
        Vector3 center{0.f};  // of the shape, in the bone's space
    };
    struct Weapon {
        WeaponDef def;
        Ref<GameObject> object;
    };

    std::string rig;  // humanoid, rider, engine
    Ref<GameObject> animatorObject;
    Ref<GameObject> agentObject;
    Ref<GameObject> hips, spine, head;
    Ref<GameObject> holder1, holder2, back, mount;
    Ref<GameObject> fwdCollisionChecker;
    Ref<GameObject> spawnParticles;
    // Engine rigs: the intact and the broken model.
    Ref<GameObject> intactModel, brokenModel;
    std::vector<Bone> bones;
    std::vector<Weapon> weapons;
    // The unit template's definition (attacker settings, projectile, components).
    UnitDef def;

    const Bone* FindBone(const std::string& name) const;
};

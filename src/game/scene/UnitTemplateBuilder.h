#pragma once

class GameObject;
class Template;

// Builds a unit's object tree from its template:
//   root (PlayerView, UnitRig, layer Player)
//     Agent                         the navigation agent's object
//     Animator                      the animated character (layer Character_Animation)
//       Hips > Spine > Head, arms (hands carry holder1 right, holder2 left), legs
//       Mount                       riders' and engines' base
//     FwdCollisionChecker, SpawnParticles
// Bones are on layer Ragdoll with their shape sizes in UnitRig, so the
// physics and animation modules attach to them without changing the tree.
class UnitTemplateBuilder {
public:
    static void Build(const Template& t, GameObject& root);
};

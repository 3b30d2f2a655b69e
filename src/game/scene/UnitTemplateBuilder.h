#pragma once

class GameObject;
class Template;

// Builds a unit's object tree from its template:
//   root (PlayerView, UnitRig, CenterOfMassTracker on puppet rigs; layer Player)
//     Agent                       the navigation agent's object
//     Animator                    the animated skeleton (HumanoidSkeleton, layer
//                                 Character_Animation) with the body animator and,
//                                 unless the body swings, the attack animator
//       Hips > Spine > Head, arms to the hands (holder1 right, holder2 left), legs to the feet
//     Puppet                      puppet rig: the eleven muscle bodies on layer Ragdoll
//     Ragdoll                     joint rig: the jointed bodies on layer Ragdoll, shown,
//                                 following the hidden animated skeleton
//     Mount                       riders: the boar's rig with the rider on its saddle;
//                                 engines: the intact model (the catapult's rig) and the broken one
//     FwdCollisionChecker (under Animator), SpawnParticles
// The body's meshes hang on the bones that show, so a unit looks the same on
// either rig; the torso takes the side's shared material.
class UnitTemplateBuilder {
public:
    static void Build(const Template& t, GameObject& root);
};

#pragma once
#include <memory>

#include "game/units/HumanoidClips.h"

class AnimatorController;

// The standard controllers of humanoid units, built once per kind and shared.
// Parameter names are the units' shared ones: "Walk" (bool), "WalkIndex"
// (int, 3 runs), "Running" (bool, runs too), "Attack", "GoToNormal", "Dead"
// (triggers) and "Victory" (bool).
//
// A unit has a body animator (Body) on its character root and, unless its
// attack is played by the body, an attack animator (Attack) on the same root
// with a higher updateOrder, which holds the upper body in the weapon's ready
// pose and plays one swing per "Attack" trigger.
class UnitAnimatorControllers {
public:
    static constexpr int kAttackAnimatorOrder = 1;

    struct BodyOptions {
        // An attack the body itself plays on "Attack" (the giant's smash, the mage's blast).
        HumanoidAttack attack = HumanoidAttack::None;
        // Sitting on a mount instead of walking.
        bool riding = false;
    };
    // Idle, Walk, Run, Victory, Fall, GetUp and Dead (+ the attack). "Fall" and
    // "GetUp" are triggers for rigs that animate their own knock-downs.
    static std::shared_ptr<const AnimatorController> Body(BodyOptions options);
    static std::shared_ptr<const AnimatorController> Body() { return Body(BodyOptions{}); }
    // Ready pose, one swing per "Attack", "GoToNormal" back to ready at once,
    // "Dead" to the limp pose.
    static std::shared_ptr<const AnimatorController> Attack(HumanoidAttack attack);
};

#pragma once
#include <memory>

#include "platform/anim/AnimationClip.h"

// Every animation event the unit clips carry (handlers are registered by these names).
inline constexpr const char* kUnitAnimationEvents[] = {
    "WeaponHoldingPos",    "SetToHitting",         "SetToNotHitting",   "SetShieldToHolder",     "SetShieldToHand",
    "ShootStone",          "ReloadStone",          "MagicStick",        "SetMiddleLineToHand",   "SetMiddleLineToArrow",
    "ShootBow",            "ReloadBow",            "ReloadPoison",      "LeftPoisionShoot",      "RightPoisionShoot",
    "ThrowTheSpear",       "ReloadTheSpear",       "ReadyBombCarrier",  "ResetBombCarrierStick", "BombCarrierAttack",
    "BoarRiderAttack",     "BoarRiderReadyToHit",  "BoarAttackStart",   "HitNow",                "BoarAttackDone"};

// The attack each humanoid unit kind plays.
enum class HumanoidAttack {
    None,
    Club,        // one-handed club swing
    Axe,         // two-handed axe swing
    Katana,      // diagonal slash
    ShieldBash,  // shield taken to the hand, bash, back to the holder
    Fists,       // two punches
    Bow,         // draw, release, reload
    Spear,       // overarm throw, reload
    Stone,       // overarm throw, reload
    Potion,      // two-handed throw of both potions, reload
    MagicStick,  // stick raised and blasted forward
    Bomb,        // bomb raised on its stick and slammed
    GiantSmash,  // both fists overhead into the ground, whole body
    RiderStrike, // mounted swing
};
inline constexpr int kHumanoidAttackCount = 14;
const char* HumanoidAttackName(HumanoidAttack a);

// Clips of the humanoid skeleton, built in code once and shared. Bones are the
// names of HumanoidSkeleton; positions are offsets, so set the animator's
// positionScale to the skeleton's scale. Attack clips animate the upper body
// (the giant's smash the whole body) and carry the unit's animation events;
// each starts and ends in its ready pose.
class HumanoidClips {
public:
    static std::shared_ptr<const AnimationClip> Idle();
    static std::shared_ptr<const AnimationClip> Walk();
    static std::shared_ptr<const AnimationClip> Run();
    static std::shared_ptr<const AnimationClip> Fall();
    static std::shared_ptr<const AnimationClip> GetUp();
    static std::shared_ptr<const AnimationClip> Dead();
    static std::shared_ptr<const AnimationClip> Ride();
    static std::shared_ptr<const AnimationClip> Victory();
    static std::shared_ptr<const AnimationClip> Attack(HumanoidAttack a);
    // The still pose an attack starts from (weapon held ready).
    static std::shared_ptr<const AnimationClip> Ready(HumanoidAttack a);
    // The arms hanging loose (upper body of a dead or knocked-down unit).
    static std::shared_ptr<const AnimationClip> Limp();
};

#pragma once
#include <span>
#include <string_view>

#include "game/units/HumanoidClips.h"

// How a unit's body is built and animated.
enum class RigKind {
    Humanoid,  // a walking humanoid skeleton
    Rider,     // a humanoid sitting on a boar
    Engine,    // a catapult: its own rig and clips
};
inline constexpr std::string_view kRigKindNames[] = {"humanoid", "rider", "engine"};
inline std::string_view RigKindName(RigKind k) {
    return kRigKindNames[static_cast<int>(k)];
}

// One row per attacker kind a unit file may name. A new kind of unit is a row
// here and its content file; the validator turns the names into these rows.
struct AttackerKind {
    std::string_view name;  // "attacker"/"kind" in a unit file
    HumanoidAttack attack;  // the clip it plays unless the unit file names one
    bool attackOnBody;      // a whole-body attack: the body animator plays it, no attack animator
};

std::span<const AttackerKind> AttackerKinds();
// Null when no kind has that name.
const AttackerKind* FindAttackerKind(std::string_view name);

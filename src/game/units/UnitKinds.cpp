/*
 * Holds the fixed table of attacker kinds and finds a row in it by exact, case-sensitive name.
 */
#include "game/units/UnitKinds.h"

namespace {
// Keep names unique: FindAttackerKind returns the first match, so a second row with the same name
// would be unreachable.
constexpr AttackerKind kKinds[] = {
    {"PlayerWeaponView", HumanoidAttack::Club, false},           {"PlayerBoxingView", HumanoidAttack::Fists, false},
    {"PlayerGiantView", HumanoidAttack::GiantSmash, true},       {"PlayerArcherView", HumanoidAttack::Bow, false},
    {"PlayerSpearView", HumanoidAttack::Spear, false},           {"PlayerBerserkerView", HumanoidAttack::Axe, false},
    {"PlayerSorcererView", HumanoidAttack::MagicStick, true},    {"PlayerBombCarrierView", HumanoidAttack::Bomb, false},
    {"PlayerBoarRiderView", HumanoidAttack::RiderStrike, false}, {"PlayerCatapultView", HumanoidAttack::None, true},
};
}  // namespace

// The span points into static storage, as do the rows FindAttackerKind returns, so neither
// expires.
std::span<const AttackerKind> AttackerKinds() {
    return kKinds;
}

const AttackerKind* FindAttackerKind(std::string_view name) {
    for (const AttackerKind& k : kKinds)
        if (k.name == name) return &k;
    return nullptr;
}

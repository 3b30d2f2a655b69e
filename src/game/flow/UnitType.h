#pragma once
#include <array>
#include <string>
#include <string_view>

// Unit types. Deploy button index, unit template index and catalogue item
// number follow the value: button i spawns type i + 1 from template i.
enum class UnitType {
    None = 0,
    Shield_Man = 1,
    Clubber = 2,
    Stoner = 3,
    Potionseller = 4,
    Mage = 5,
    Archer = 6,
    Samurai = 7,
    Spearman = 8,
    Balloon_Shooter = 9,
    Berserker = 10,
    Bomb_Carrier = 11,
    Boar_Rider = 12,
    Giant = 13,
    Catapult = 14,
};

// Wall pieces; wall template index = value - 1.
enum class WallType { None = 0, Wall = 1, RoundTower = 2, SquareTower = 3, Gate = 4 };

// Mode of an attacker (close swing or throw) and of a stone throw.
enum class AttackTypes { ShortRange = 0, LongRange = 1 };

inline constexpr int kUnitTypeCount = 14;
inline constexpr int kWallTypeCount = 4;

inline constexpr std::array<const char*, kUnitTypeCount + 1> kUnitTypeNames = {
    "None",   "Shield_Man", "Clubber",         "Stoner",    "Potionseller", "Mage",       "Archer", "Samurai",
    "Spearman", "Balloon_Shooter", "Berserker", "Bomb_Carrier", "Boar_Rider", "Giant", "Catapult"};
inline constexpr std::array<const char*, kWallTypeCount + 1> kWallTypeNames = {"None", "Wall", "RoundTower",
                                                                               "SquareTower", "Gate"};

inline const char* UnitTypeName(UnitType t) {
    int i = static_cast<int>(t);
    return i >= 0 && i <= kUnitTypeCount ? kUnitTypeNames[static_cast<size_t>(i)] : "?";
}
inline const char* WallTypeName(WallType t) {
    int i = static_cast<int>(t);
    return i >= 0 && i <= kWallTypeCount ? kWallTypeNames[static_cast<size_t>(i)] : "?";
}
// False when the name is not a unit type.
inline bool ParseUnitType(std::string_view name, UnitType& out) {
    for (int i = 0; i <= kUnitTypeCount; ++i)
        if (name == kUnitTypeNames[static_cast<size_t>(i)]) {
            out = static_cast<UnitType>(i);
            return true;
        }
    return false;
}
inline bool ParseWallType(std::string_view name, WallType& out) {
    for (int i = 0; i <= kWallTypeCount; ++i)
        if (name == kWallTypeNames[static_cast<size_t>(i)]) {
            out = static_cast<WallType>(i);
            return true;
        }
    return false;
}

/*
 * Finds the ink budget of a unit type at a level. A switch picks the type's own table and default,
 * and one shared helper decides which of the two applies. Six types have no table, so the level
 * makes no difference to them.
 */
#include "game/draw/MaxInkData.h"

#include "platform/core/Log.h"

int MaxInkData::CalculateInk(const std::vector<int>& levelWiseMaxInk, int defaultMaxInk, int levelIndex) {
    // A negative index (a damaged saved level) reads as past the table too.
    if (levelIndex < 0 || levelIndex >= static_cast<int>(levelWiseMaxInk.size())) return defaultMaxInk;
    const int v = levelWiseMaxInk[static_cast<size_t>(levelIndex)];
    // Zeros fill the levels that have no figure of their own. With the clubber's initial values,
    // index 2 holds 0 and gives the default 15, while index 3 gives 7.
    return v < 1 ? defaultMaxInk : v;
}

int MaxInkData::GetMaxInk(UnitType unitType, int levelIndex) const {
    switch (unitType) {
        case UnitType::Shield_Man: return CalculateInk(shieldManLevelWiseMaxInk, shieldMan_MaxInk, levelIndex);
        case UnitType::Clubber: return CalculateInk(clubberLevelWiseMaxInk, clubber_MaxInk, levelIndex);
        case UnitType::Stoner: return CalculateInk(stonerLevelWiseMaxInk, stoner_MaxInk, levelIndex);
        case UnitType::Potionseller: return CalculateInk(potionsellerLevelWiseMaxInk, potionseller_MaxInk, levelIndex);
        case UnitType::Mage: return CalculateInk(mageLevelWiseMaxInk, mage_MaxInk, levelIndex);
        case UnitType::Archer: return CalculateInk(archerLevelWiseMaxInk, archer_MaxInk, levelIndex);
        case UnitType::Samurai: return CalculateInk(samuraiLevelWiseMaxInk, samurai_MaxInk, levelIndex);
        case UnitType::Spearman: return CalculateInk(spearmanLevelWiseMaxInk, spearman_MaxInk, levelIndex);
        case UnitType::Balloon_Shooter: return balloonShooter_MaxInk;
        case UnitType::Berserker: return berserker_MaxInk;
        case UnitType::Bomb_Carrier: return bombCarrier_MaxInk;
        case UnitType::Boar_Rider: return boarRider_MaxInk;
        case UnitType::Giant: return giant_MaxInk;
        case UnitType::Catapult: return catapult_MaxInk;
        default: break;
    }
    // Each case above returns, so only a value without a case gets here. Callers must test for -1
    // before using the result as an amount.
    Log::Warn("ink budget: unit type {} is outside 1..14; no budget", static_cast<int>(unitType));
    return -1;
}

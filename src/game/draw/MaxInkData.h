#pragma once
#include <vector>

#include "game/flow/UnitType.h"
#include "platform/core/Component.h"

// Per-type ink budgets: a default per type and, for the eight progress types,
// a table by level index (an entry below 1 means the default).
class MaxInkData : public Component {
public:
    int shieldMan_MaxInk = 15;
    int clubber_MaxInk = 15;
    int stoner_MaxInk = 4;
    int potionseller_MaxInk = 7;
    int mage_MaxInk = 4;
    int archer_MaxInk = 7;
    int samurai_MaxInk = 4;
    int spearman_MaxInk = 4;
    int balloonShooter_MaxInk = 4;
    int berserker_MaxInk = 4;
    int bombCarrier_MaxInk = 3;
    int boarRider_MaxInk = 3;
    int giant_MaxInk = 1;
    int catapult_MaxInk = 1;

    std::vector<int> shieldManLevelWiseMaxInk{10, 11, 12, 13, 14, 12, 13, 12, 12, 13, 10, 13, 12,
                                              12, 12, 11, 13, 12, 13, 12, 12, 12, 13, 14, 15};
    std::vector<int> clubberLevelWiseMaxInk{0, 0, 0, 7, 8, 7, 6, 6, 7, 6, 6, 8, 6,
                                            7, 6, 5, 7, 12, 5, 6, 6, 12, 6, 8, 7};
    std::vector<int> stonerLevelWiseMaxInk{0, 0, 0, 0, 0, 0, 2, 3, 3, 2, 2, 3, 2,
                                           1, 3, 2, 2, 4, 1, 1, 2, 4, 1, 2, 2};
    std::vector<int> potionsellerLevelWiseMaxInk{0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 4, 4, 4,
                                                 5, 4, 3, 4, 7, 3, 3, 4, 7, 4, 5, 4};
    std::vector<int> mageLevelWiseMaxInk{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2,
                                         3, 3, 2, 2, 4, 3, 2, 3, 4, 2, 4, 3};
    std::vector<int> archerLevelWiseMaxInk{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 3, 4, 7, 3, 5, 4, 7, 3, 3, 3};
    std::vector<int> samuraiLevelWiseMaxInk{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0, 0, 0, 0, 0, 3, 3, 2, 4, 3, 2, 3};
    std::vector<int> spearmanLevelWiseMaxInk{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 3, 3};

    // The budget of a type at a level; -1 (logged) for a value outside 1..14.
    int GetMaxInk(UnitType unitType, int levelIndex) const;
    // The table entry, or the default past the table, before it or for an entry below 1.
    static int CalculateInk(const std::vector<int>& levelWiseMaxInk, int defaultMaxInk, int levelIndex);
};

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/flow/UnitType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class Material;
class PlayerView;
class WallView;

// The four rosters every combat step reads, the shared side materials, the
// proximity queries over the rosters and the hit-point settings of the store.
class PlayerController : public Component {
public:
    std::vector<Ref<PlayerView>> selfPlayers;
    std::vector<Ref<PlayerView>> opponentPlayerViews;
    std::vector<Ref<WallView>> selfWalls;
    std::vector<Ref<WallView>> opponentWalls;
    std::shared_ptr<Material> selfPlayerMaterial;
    std::shared_ptr<Material> opponentPlayerMaterial;

    void Awake() override;

    // The roster a unit fights, and its walls.
    std::vector<Ref<PlayerView>>& OpposingRoster(const PlayerView& pv);
    std::vector<Ref<WallView>>& OpposingWalls(const PlayerView& pv);
    // The first opponent in roster order (not the closest) within minDistance, by the animator objects.
    PlayerView* CheckIfOpponentIsClose(const PlayerView& playerView, float minDistance);
    // The closest opponent within maxRange of position, by the animator objects; ties to the earlier.
    PlayerView* GetClosestOpponent(const PlayerView& playerView, const Vector3& position, float maxRange);
    // Every opponent unit is a living wall troop (true for an empty roster).
    bool OnlyWallTroopsRemainning() const;
    // Drops a unit from whichever roster holds it.
    void RemoveFromRosters(const PlayerView& pv);

    // Hit-point settings, read from and written to the store at once.
    static constexpr const char* KEY_PERCENTAGE_PLAYER_HP = "percentageIncreasedPlayerHP";
    static constexpr const char* KEY_PERCENTAGE_ENEMY_HP = "percentageIncreasedEnemyHP";
    static constexpr int kDefaultPercentage = 80;
    static int PercentageIncreasedPlayerHP();
    static void SetPercentageIncreasedPlayerHP(int v);
    static int PercentageIncreasedEnemyHP();
    static void SetPercentageIncreasedEnemyHP(int v);
    // The word of a unit type in its keys ("shieldman", "ballon_shoter", ...); null for None.
    static const char* HPKeyWord(UnitType type);
    // "player_<word>_hp" or "enemy_<word>_hp"; empty for None.
    static std::string BaseHPKey(UnitType type, bool playerSide);
    static int DefaultBaseHP(UnitType type);
    static int BaseHP(UnitType type, bool playerSide);
    static void SetBaseHP(UnitType type, bool playerSide, int value);
};

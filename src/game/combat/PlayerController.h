#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/flow/UnitType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class DeployButtonView;
class Material;
class ObjectPool;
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
    static constexpr int kMaxPercentage = 1000, kMaxBaseHP = 100000;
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

    // ---- The drawing history. Entry k of every list is the same stroke.
    std::vector<std::vector<Ref<PlayerView>>> steps;  // each stroke's units
    std::vector<std::vector<Vector3>> posSteps;       // their positions
    std::vector<Ref<DeployButtonView>> buttons;       // the button current when it spawned
    std::vector<int> inkUsed;                         // its units
    // The grid cells each stroke took, its rejected samples' cells included.
    std::vector<std::vector<Vector3>> cellSteps;
    // True while an undo or clear runs; Go waits for it.
    bool isUndoing = false;

    // Templates below this index come from a pool; the Giant and the Catapult are built.
    static constexpr int kPooledTemplateCount = 12;

    // One unit of template playerIndex per position, recorded as one stroke
    // with the grid cells it took.
    void Spawn(int playerIndex, const std::vector<Vector3>& positions, const std::vector<Vector3>& cells = {});
    // Takes the last stroke back: units, cells and ink.
    void Undo();
    void UndoGrid();
    // Takes every stroke back.
    void Clear();

    // The pool of a pooled template index (made on first use), or null.
    ObjectPool* UnitPool(int playerIndex);

private:
    // Back to its pool when it came from one, else destroyed.
    void RemoveUnit(PlayerView& unit);
    void FreeCells(const std::vector<Vector3>& cells);
    void RearmDrawing();
    std::vector<Ref<ObjectPool>> m_unitPools;
};

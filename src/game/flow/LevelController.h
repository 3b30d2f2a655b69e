#pragma once
#include <string>
#include <vector>

#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class LevelView;
class NotifyOnDestroy;

// Chooses the level (authored ones in order, then random ones, a lost random
// level repeated on retry), spawns it once both template sets are loaded,
// and keeps the numbers of one play of it: stars, progress, unlocks.
class LevelController : public Component {
public:
    static constexpr const char* KEY_LEVEL = "key_level";

    std::vector<AssetReference> m_LevelAssetReferences;
    int m_TotalLevelCount = 0;
    Ref<LevelView> currentLevel;
    std::string currentLevelName;
    bool isPlayingRandomLevel = false;
    int playersBeforeGame = 0;
    int opponentPlayersBeforeGame = 0;
    bool IsSiegeLevel = false;
    Vector3 m_SpawnPostion{0.f, 0.f, 30.f};
    bool isPlayersDoneLoading = false;
    bool isWallsDoneLoading = false;
    // The castle question of this scene is answered; the level's units read its answer.
    bool isCastleDoneLoading = false;
    // Survive scene reloads: the memory of the last random level.
    static inline bool isLevelRetry = false;
    // A level file played in place of the saved level's choice (a tester's
    // arena), as a reference the catalogue reads; empty: none.
    static inline AssetReference levelFileOverride;
    static inline int lastLevelIndex = 0;

    // Raised with the list index each time a level instance exists.
    static inline Event<int> OnLevelSpawned;

    void OnEnable() override;

    static constexpr int kMaxLevelIndex = 1'000'000;
    static int GetCurrentLevelIndex();
    static void SetCurrentLevelIndex(int value);

    // Unlocks the next level after a skip or a win.
    void CheckUnlockLevel(bool isSkipedLevelWithAd, bool playerWon);
    void UnlockLevel();

    // Stars after a win: survivors now against the army at battle start.
    int CalculateLevelStar(int playersNow) const;
    static int LevelStar(int playersNow, int playersBefore);
    // Percentage of the opponent army killed in this battle.
    int CalculateLevelProgress(int opponentsNow) const;
    // Percentage of the drawing budget used.
    static int CalculateDrawingStageProgress(int used, int available);

    // Battle start: records the army sizes from the rosters, ends the drawing
    // stage and starts the battle stage for analytics.
    void OnBattleStart();
    // Battle over: the battle stage's analytics.
    void OnBattleOver();
    // The drawing stage ends ("done" at Go, "leave" on Home): its analytics.
    void ReportDrawingStageFinish(const std::string& result) const;

    // Loading gate handlers.
    void PlayersDoneLoading();
    void WallsDoneLoading();
    void CastleDoneLoading();
    // Chooses the list index and spawns it.
    void LoadLevel();
    void Spawn(int index);

    // Releases the catalogue instance of the level when it is destroyed.
    void Remove(const AssetReference& ref, NotifyOnDestroy& obj);

    int spawnRequests() const { return m_spawnRequests; }

private:
    AssetHandle m_spawnHandle;
    int m_spawnRequests = 0;
};

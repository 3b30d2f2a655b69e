#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class PlayerView;
class WallView;

// How a battle ended.
enum class BattleEnd {
    None,        // still going (or never started)
    Destroyed,   // one army has no living unit left
    Stalemate,   // nothing happened for stalemateSeconds of game time
    TimeLimit,   // timeLimitSeconds of game time passed
};
const char* BattleEndName(BattleEnd e);

// The numbers of one battle's end, frozen when it is decided.
struct BattleResult {
    BattleEnd how = BattleEnd::None;
    bool playerWon = false;
    float endTime = 0.f;  // game seconds from Go
    int selfCount = 0, opponentCount = 0;
};

// Announces the start and end of the battle, decides the winner once,
// answers the units' once-a-second target queries and switches the speed.
class BattleController : public Component {
public:
    static constexpr float speedUpTimeScale = 1.35f;
    // The battle also ends when nothing has happened for this long, and in any case at the limit.
    static constexpr float stalemateSeconds = 30.f;
    static constexpr float timeLimitSeconds = 180.f;
    // Opponents this far or farther along x are never chosen.
    static constexpr float kMaxTargetDistance = 200.f;

    float timeScale = 1.f;
    bool playerVictoryStatus = false;
    bool isSpeedingUp = false;

    static inline Event<> OnBattleStart;
    static inline Event<> OnBattleOver;
    // The battle HUD's unit counter (player units, opponent units), after every end check.
    static inline Event<int, int> OnUnitCountChanged;
    // The battle HUD's speed text: the new time scale; `fast` false also stops the HUD's fast-forward animation.
    static inline Event<float, bool> OnSpeedChanged;

    bool PlayerWon() const { return playerVictoryStatus; }
    void SetPlayerWon(bool v) { playerVictoryStatus = v; }

    // Raises OnBattleStart, then checks for an army that is empty already.
    void StartBattle();
    // After every death: ends the battle once one roster is empty.
    void CheckBattleOver();

    // The target of a unit's once-a-second search (closest along x, preferring the unengaged).
    PlayerView* GetClosestOpponent(const PlayerView& playerView) const;
    // The closest standing wall of the other side along x.
    WallView* GetClosestWall(const PlayerView& playerView) const;
    // Every unit of the list has a target of its own (true for an empty list).
    static bool IsEveryoneEngaged(const std::vector<Ref<PlayerView>>& units);

    void SpeedUpBattle();
    void NormalBattle();

    // Something happened (damage, a death, a unit closing on its target): the stalemate clock restarts.
    void ReportActivity() { m_lastActivity = m_battleTime; }
    float battleTime() const { return m_battleTime; }
    bool battleStarted() const { return m_started; }
    const BattleResult& result() const { return m_result; }

    void OnEnable() override;
    void Update() override;

private:
    void OnBattleStartWork();
    void OnBattleOverWork();
    // Sets the phase flags, freezes the result and raises OnBattleOver (once).
    void EndBattle(BattleEnd how);

    bool m_started = false;
    float m_battleTime = 0.f;
    float m_lastActivity = 0.f;
    BattleResult m_result;
};

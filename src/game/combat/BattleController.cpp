/*
 * Runs a battle from start to decision and picks targets for the units. StartBattle raises
 * OnBattleStart, whose handler resets the clocks and the result, so OnEnable must have subscribed
 * first. From then on two paths lead to EndBattle: the roster check, and the clocks in Update. The
 * first to arrive fixes m_result, and later roster checks refresh only its counts. The target
 * searches change nothing and compare distance along x alone.
 */
#include "game/combat/BattleController.h"

#include <algorithm>
#include <cmath>

#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
PlayerController* Players() {
    Controller* c = Controller::self();
    return c ? c->playerController() : nullptr;
}

// Counts the references that still test true. isDead is not consulted, so a dead unit counts until
// its entry is emptied or removed.
int Living(const std::vector<Ref<PlayerView>>& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const Ref<PlayerView>& r) { return bool(r); }));
}
}  // namespace

const char* BattleEndName(BattleEnd e) {
    switch (e) {
        case BattleEnd::None: return "none";
        case BattleEnd::Destroyed: return "destroyed";
        case BattleEnd::Stalemate: return "stalemate";
        case BattleEnd::TimeLimit: return "time limit";
    }
    return "?";
}

void BattleController::OnEnable() {
    Listen(OnBattleStart, [this] { OnBattleStartWork(); });
    Listen(OnBattleOver, [this] { OnBattleOverWork(); });
}

void BattleController::OnBattleStartWork() {
    m_started = true;
    m_battleTime = 0.f;
    m_lastActivity = 0.f;
    m_result = {};
    NormalBattle();
}

void BattleController::OnBattleOverWork() { NormalBattle(); }

void BattleController::StartBattle() {
    OnBattleStart.Raise();
    // A side that is empty at Go (every marker of a level failed) ends the
    // battle at once; no death would ever run the check.
    CheckBattleOver();
}

// Worked cases, player units v opponents: 3 v 2 only updates the retry flag and returns, 0 v 2 is
// a defeat, 3 v 0 a victory. 0 v 0 is a victory too, because the empty opponent roster is tested
// last and overwrites the false set just before.
void BattleController::CheckBattleOver() {
    PlayerController* pc = Players();
    if (!pc || !m_started) return;
    const int s = Living(pc->selfPlayers), o = Living(pc->opponentPlayerViews);
    OnUnitCountChanged.Raise(s, o);
    if (m_result.how != BattleEnd::None) {
        // The first decision stands; only the counts follow the rosters.
        m_result.selfCount = s;
        m_result.opponentCount = o;
        return;
    }
    if (s == 0) playerVictoryStatus = false;
    if (o != 0) {
        LevelController::isLevelRetry = !playerVictoryStatus;
        if (s != 0) return;
    } else {
        playerVictoryStatus = true;
        LevelController::isLevelRetry = false;
    }
    EndBattle(BattleEnd::Destroyed);
}

void BattleController::EndBattle(BattleEnd how) {
    if (GlobalData::isInGameOver || m_result.how != BattleEnd::None) return;
    PlayerController* pc = Players();
    // Set before anything is raised, so a listener that calls back into the end check finds the
    // battle already decided.
    m_result.how = how;
    if (how != BattleEnd::Destroyed) {
        // Out of time: a loss, since the opponents are not all dead.
        playerVictoryStatus = false;
        LevelController::isLevelRetry = true;
    }
    // A copy: SetPlayerWon can still change the live status later without altering the recorded
    // result.
    m_result.playerWon = playerVictoryStatus;
    m_result.endTime = m_battleTime;
    m_result.selfCount = pc ? Living(pc->selfPlayers) : 0;
    m_result.opponentCount = pc ? Living(pc->opponentPlayerViews) : 0;
    Log::Info("battle over: {} ({}) after {:.2f} s, {} player units v {} opponents",
              playerVictoryStatus ? "victory" : "defeat", BattleEndName(how), m_battleTime, m_result.selfCount,
              m_result.opponentCount);
    // The phase flags and the result are complete before OnBattleOver goes out, so its listeners
    // can read both.
    GlobalData::isInGamePlay = false;
    GlobalData::isInGameOver = true;
    OnBattleOver.Raise();
}

void BattleController::Update() {
    if (!m_started || !GlobalData::isInGamePlay || m_result.how != BattleEnd::None) return;
    m_battleTime += Time::deltaTime();
    // The limit is tested first and wins a tie: with the last activity at 150 s, both conditions
    // hold at 180 s and the end is reported as TimeLimit. With the last activity at 40 s, the
    // stalemate comes at 70 s.
    if (m_battleTime >= timeLimitSeconds)
        EndBattle(BattleEnd::TimeLimit);
    else if (m_battleTime - m_lastActivity >= stalemateSeconds)
        EndBattle(BattleEnd::Stalemate);
}

bool BattleController::IsEveryoneEngaged(const std::vector<Ref<PlayerView>>& units) {
    for (const auto& ref : units) {
        const PlayerView* u = ref.get();
        if (u && !u->engagedWithPlayer) return false;
    }
    return true;
}

// Returns null when nobody qualifies, so callers must check.
PlayerView* BattleController::GetClosestOpponent(const PlayerView& playerView) const {
    PlayerController* pc = Players();
    if (!pc) return nullptr;
    const auto& list = pc->OpposingRoster(playerView);
    const bool allEngaged = IsEveryoneEngaged(list);
    const float x = playerView.AgentPosition().x;
    PlayerView* best = nullptr;
    float bestDistance = kMaxTargetDistance;
    for (const auto& ref : list) {
        PlayerView* u = ref.get();
        if (!u || u->isDead || u->isWallTroop) continue;
        const float d = std::abs(u->AgentPosition().x - x);
        // Written as a negated less-than so that a NaN distance is rejected as well.
        if (!(d < bestDistance)) continue;
        // An engaged unit is passed over without shrinking bestDistance: with an engaged opponent
        // at 3 and a free one at 10, the free one is chosen. Once all are engaged, the one at 3
        // is.
        if (allEngaged || !u->engagedWithPlayer) {
            best = u;
            bestDistance = d;
        }
    }
    return best;
}

WallView* BattleController::GetClosestWall(const PlayerView& playerView) const {
    PlayerController* pc = Players();
    if (!pc) return nullptr;
    const float x = playerView.AgentPosition().x;
    WallView* best = nullptr;
    float bestDistance = kMaxTargetDistance;
    // Walls have no engaged preference; at equal distances the earlier entry stays, since the
    // comparison is strict.
    for (const auto& ref : pc->OpposingWalls(playerView)) {
        WallView* w = ref.get();
        if (!w || w->isBroken) continue;
        const float d = std::abs(w->transform().position().x - x);
        if (d < bestDistance) {
            best = w;
            bestDistance = d;
        }
    }
    return best;
}

void BattleController::SpeedUpBattle() {
    isSpeedingUp = true;
    Time::SetTimeScale(speedUpTimeScale);
    OnSpeedChanged.Raise(speedUpTimeScale, true);
}

// Runs at the start and at the end of a battle as well, so fast-forward never carries over from
// one to the next.
void BattleController::NormalBattle() {
    isSpeedingUp = false;
    Time::SetTimeScale(timeScale);
    OnSpeedChanged.Raise(timeScale, false);
}

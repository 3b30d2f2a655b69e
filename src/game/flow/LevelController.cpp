/*
 * Waits until players, walls and the castle question are all settled, then chooses a level and
 * spawns it asynchronously. The loading events may come in differing order, so each handler
 * records its own flag and tests the others; the last one starts LoadLevel. When the instance
 * exists, its completion handler fills currentLevel and the level name before telling listeners.
 * Battle start then stores the army sizes, which the star and progress figures later use as their
 * base, and both battle events report the stages to analytics.
 */
#include "game/flow/LevelController.h"

#include <algorithm>

#include <cmath>

#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/GameController.h"
#include "game/flow/NotifyOnDestroy.h"
#include "game/level/CastleController.h"
#include "game/level/LevelView.h"
#include "game/draw/DrawController.h"
#include "game/services/AnalyticsService.h"
#include "platform/core/Engine.h"
#include "platform/services/WallClock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/store/PersistentStore.h"

void LevelController::OnEnable() {
    Listen(AddressableController::OnPlayersDoneLoaded, [this] { PlayersDoneLoading(); });
    Listen(AddressableController::OnWallsDoneLoaded, [this] { WallsDoneLoading(); });
    Listen(CastleController::OnCastleSpawn, [this] { CastleDoneLoading(); });
    Listen(BattleController::OnBattleStart, [this] { OnBattleStart(); });
    Listen(BattleController::OnBattleOver, [this] { OnBattleOver(); });
}

// A negative index reads as the first level; no player reaches the top.
int LevelController::GetCurrentLevelIndex() { return Prefs::GetIntClamped(KEY_LEVEL, 0, 0, kMaxLevelIndex); }
// Stored as given: the range is enforced on reading, so a value outside it does no harm to the
// getter's callers.
void LevelController::SetCurrentLevelIndex(int value) { Prefs::SetInt(KEY_LEVEL, value); }

namespace {
// Until the castle question is answered the castle flag holds the last scene's answer, and
// the level's units read it when they are set up. A scene without a castle controller asks none.
bool CastleSettled(const LevelController& lc) {
    Controller* c = Controller::self();
    return lc.isCastleDoneLoading || !c || !c->castleController();
}
}  // namespace

// If walls and castle are already settled, this call starts the level; otherwise it only leaves
// its flag, and a later handler does so.
void LevelController::PlayersDoneLoading() {
    isPlayersDoneLoading = true;
    if (isWallsDoneLoading && CastleSettled(*this)) LoadLevel();
}

void LevelController::WallsDoneLoading() {
    isWallsDoneLoading = true;
    if (isPlayersDoneLoading && CastleSettled(*this)) LoadLevel();
}

void LevelController::CastleDoneLoading() {
    // The castle event counts once per scene. Without this return, a second raise after the other
    // loads would spawn another level.
    if (isCastleDoneLoading) return;
    isCastleDoneLoading = true;
    if (isPlayersDoneLoading && isWallsDoneLoading) LoadLevel();
}

// With 20 levels in the list, saved index 19 plays entry 19, while 20 and above go to the random
// or retry branch. With an empty list that branch is taken too, and Spawn then refuses whatever
// index comes out, because none is below a count of 0.
void LevelController::LoadLevel() {
    int index = GetCurrentLevelIndex();
    const int count = static_cast<int>(m_LevelAssetReferences.size());
    isPlayingRandomLevel = false;
    m_TotalLevelCount = count;
    if (index >= count) {
        if (isLevelRetry) {
            // A repeated random level is reported as not random.
            index = lastLevelIndex;
            // Cleared on use, so the repeat happens once and the next load past the list draws at
            // random again.
            isLevelRetry = false;
        } else {
            isPlayingRandomLevel = true;
            index = Random::Range(0, count);
        }
    }
    Spawn(index);
}

// The index is checked before the override is looked at, so it must lie within the list even when
// a level file replaces the entry. The object name, the level name and the remembered index still
// come from that index, not from the file.
void LevelController::Spawn(int index) {
    if (index < 0 || index >= m_TotalLevelCount) {
        Log::Error("level index {} is outside the level list ({} levels); no level spawned", index, m_TotalLevelCount);
        return;
    }
    const AssetReference ref =
        levelFileOverride.key.empty() ? m_LevelAssetReferences[static_cast<size_t>(index)] : levelFileOverride;
    if (!ref.RuntimeKeyIsValid()) {
        Log::Error("{}: /: level list entry {} is not a valid reference; no level spawned",
                   ref.key.empty() ? "(empty reference)" : ref.key, index);
        return;
    }
    AssetCatalogue* cat = scene().engine() ? scene().engine()->GetSystem<AssetCatalogue>() : nullptr;
    if (!cat) {
        Log::Error("{}: /: no asset catalogue; no level spawned", ref.key);
        return;
    }
    ++m_spawnRequests;
    m_spawnHandle = cat->InstantiateAsync(ref, scene(), m_SpawnPostion, Quat::identity, nullptr);
    // The spawn may finish after this controller is gone, so the callback holds a Ref and tests it
    // instead of using this.
    Ref<LevelController> self(this);
    m_spawnHandle->Completed.Add([self, index, ref](AsyncOperation& op) {
        LevelController* lc = self.get();
        if (!op.succeeded()) {
            for (const ContentError& e : op.errors()) Log::Error("{}", e.ToString());
            return;
        }
        GameObject* level = op.instance();
        if (!lc || !level) return;
        // The object name counts from 0 and the analytics name from 1: index 3 gives "Level_3" and
        // "level_4".
        level->name = "Level_" + std::to_string(index);
        lc->currentLevel = Ref<LevelView>(level->GetComponent<LevelView>());
        lc->currentLevelName = "level_" + std::to_string(index + 1);
        // Remembered only once an instance exists, so a failed spawn doesn't replace the level
        // that a retry would repeat.
        lastLevelIndex = index;
        // The handler is attached before the level is announced, so the instance is released even
        // if a listener of the events below destroys it.
        auto& notify = level->AddComponent<NotifyOnDestroy>();
        notify.SetAssetReference(ref);
        notify.OnDestroyed.Add([self](const AssetReference& r, NotifyOnDestroy& n) {
            if (LevelController* c = self.get()) c->Remove(r, n);
        });
        OnLevelSpawned.Raise(index);
        AddressableController::OnLevelIsLoaded.Raise();
    });
}

void LevelController::Remove(const AssetReference&, NotifyOnDestroy& obj) {
    if (AssetCatalogue* cat = scene().engine() ? scene().engine()->GetSystem<AssetCatalogue>() : nullptr)
        cat->ReleaseInstance(obj.gameObject());
}

// The rosters are counted now because units die during the battle, and the later ratios need the
// full armies. The drawing stage is finished before the battle stage is started, so stage 1 closes
// before stage 2 opens.
void LevelController::OnBattleStart() {
    if (Controller* c = Controller::self()) {
        if (GameController* gc = c->gameController()) gc->gamePlayStageTime = WallClock::Now();
        if (PlayerController* pc = c->playerController()) {
            playersBeforeGame = static_cast<int>(pc->selfPlayers.size());
            opponentPlayersBeforeGame = static_cast<int>(pc->opponentPlayerViews.size());
        }
    }
    ReportDrawingStageFinish("done");
    AnalyticsService::StageStart(currentLevelName, isPlayingRandomLevel, 2, "gameplay");
}

void LevelController::ReportDrawingStageFinish(const std::string& result) const {
    Controller* c = Controller::self();
    GameController* gc = c ? c->gameController() : nullptr;
    DrawController* draw = c ? c->drawController() : nullptr;
    const int progress = draw ? CalculateDrawingStageProgress(draw->totalInkUsed, draw->totalAvailableInk) : 0;
    AnalyticsService::StageFinish(currentLevelName, isPlayingRandomLevel, 1, "drawing", result,
                                  gc ? GameController::GetTimeInSecounds(gc->drawingStageTime) : 0, progress);
}

// The result is "win" only when a battle controller exists and holds a victory; otherwise it is
// "lose".
void LevelController::OnBattleOver() {
    Controller* c = Controller::self();
    GameController* gc = c ? c->gameController() : nullptr;
    BattleController* bc = c ? c->battleController() : nullptr;
    PlayerController* pc = c ? c->playerController() : nullptr;
    const int opponentsNow = pc ? static_cast<int>(pc->opponentPlayerViews.size()) : 0;
    AnalyticsService::StageFinish(currentLevelName, isPlayingRandomLevel, 2, "gameplay",
                                  bc && bc->playerVictoryStatus ? "win" : "lose",
                                  gc ? GameController::GetTimeInSecounds(gc->gamePlayStageTime) : 0,
                                  CalculateLevelProgress(opponentsNow));
}

// Both limits are exclusive. Of 10 units, 6 survivors give 0.6 and 3 stars, 5 give exactly 0.5 and
// 2 stars, and 2 give 0.2 and 1 star.
int LevelController::LevelStar(int playersNow, int playersBefore) {
    const double ratio = static_cast<double>(playersNow) / static_cast<double>(playersBefore);
    if (ratio > 0.5) return 3;
    if (ratio > 0.2) return 2;
    return 1;  // also when the ratio is not a number
}

int LevelController::CalculateLevelStar(int playersNow) const { return LevelStar(playersNow, playersBeforeGame); }

// Multiplies before dividing, as integer division first would give 0 for a partial result. From 3
// opponents with 1 left, 2 * 100 / 3 gives 66. A battle without opponents reports 0.
int LevelController::CalculateLevelProgress(int opponentsNow) const {
    if (opponentPlayersBeforeGame == 0) return 0;
    return (opponentPlayersBeforeGame - opponentsNow) * 100 / opponentPlayersBeforeGame;
}

// Ink 45 of 60 gives 4500 / 60 = 75; a budget of 0 returns 0 instead of dividing by it.
int LevelController::CalculateDrawingStageProgress(int used, int available) {
    if (available == 0) return 0;
    return used * 100 / available;
}

void LevelController::CheckUnlockLevel(bool isSkipedLevelWithAd, bool playerWon) {
    if (isSkipedLevelWithAd || playerWon) UnlockLevel();
}

// The getter's clamp keeps the + 1 from overflowing, and the cap holds a player at the top index
// there. The environment controller gets the same new index that was saved.
void LevelController::UnlockLevel() {
    const int next = std::min(GetCurrentLevelIndex() + 1, kMaxLevelIndex);
    SetCurrentLevelIndex(next);
    if (Controller* c = Controller::self())
        if (EnvironmentController* ec = c->environmentController()) ec->SetNextEnvironmentIndex(next);
}

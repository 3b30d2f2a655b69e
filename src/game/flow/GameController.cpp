/*
 * Moves the game between the menu, the drawing stage and scene reloads. Reset and Play write the
 * static phase flags first, then load the matching UI and raise OnPhaseChanged, so listeners
 * already read the new phase. Play then hands over to a coroutine that selects a deploy button,
 * sets the ink budgets and only at its end allows drawing. Replay and Revive leave the reload to
 * Navigation.
 */
#include "game/flow/GameController.h"

#include <algorithm>

#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/draw/DrawController.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "game/level/LevelView.h"
#include "game/flow/Navigation.h"
#include "game/flow/Scenes.h"
#include "game/flow/Wait.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/ui/UIController.h"
#include "platform/services/WallClock.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
UIController* Ui() {
    Controller* c = Controller::self();
    return c ? c->uiController() : nullptr;
}
}  // namespace

void GameController::Start() { DoReset(); }

// The pause and revive flags are left alone here, so a revive taken before a reload is still known
// after it.
void GameController::DoReset() {
    Time::SetTimeScale(1.f);
    GlobalData::isInPreGame = false;
    GlobalData::isInGamePlay = false;
    GlobalData::isInGameOver = false;
    if (UIController* ui = Ui()) ui->LoadMenuUI();
    if (AdService* ads = AdService::Instance()) ads->interstitialShown = false;
    OnPhaseChanged.Raise();
}

void GameController::DoPlay() {
    // One reading serves both clocks, so they start from the same instant.
    const DateTime now = WallClock::Now();
    levelTime = now;
    drawingStageTime = now;
    GlobalData::isInPreGame = true;
    if (UIController* ui = Ui()) ui->LoadPreGameUI();
    OnPhaseChanged.Raise();
    StartCoroutine(StartDraw());
}

Coroutine GameController::StartDraw() {
    co_await Wait::pointTwo;
    if (LevelController::GetCurrentLevelIndex() == 0) DrawController::OnTutorialHint.Raise(1, true);
    Controller* c = Controller::self();
    DeployController* deploy = c ? c->deployController() : nullptr;
    DrawController* draw = c ? c->drawController() : nullptr;
    if (!deploy || !draw) co_return;
    // The last unlocked button before the first locked one (the first when none is locked).
    const int k = std::max(0, deploy->GetLastLockedDeployButtonIndex() - 1);
    DeployButtonView* first = deploy->button(k);
    deploy->Select(first, false);
    LevelController* lc = c->levelController();
    if (lc && lc->currentLevel)
        draw->totalAvailableInk += lc->currentLevel->GetOpponentSize();
    else
        Log::Warn("drawing stage: no level spawned yet; the ink total stays {}", draw->totalAvailableInk);
    if (!first) co_return;
    // Selected now, armed only once every button has its budget: a stroke
    // drawn before that would be missed by the budgets.
    draw->SelectCurrentDeployButtonAndDraw(first, false);
    // The button's limit has to be set before it is read back as the current unit's ink.
    first->SetMaxInk(false, 0);
    draw->currentUnitMaxInk = first->GetMaxInk();
    co_await Wait::pointOne;
    deploy->PrepareButtonsForDrawing();
    // The current button is read again after the wait, so if the selection changed meanwhile, the
    // new one is armed.
    draw->SelectCurrentDeployButtonAndDraw(deploy->currentDeployButton.get(), true);
    draw->UpdateTotalInkFill();
}

void GameController::DoReplay() {
    if (Navigation* nav = Navigation::Instance()) nav->LoadScene(Scenes::GamePlay, 0.f);
}

void GameController::DoRevive() {
    AnalyticsService::ReportToFacebook("revival_scene");
    GlobalData::isInPause = false;
    GlobalData::isReviveTaken = true;
    Time::SetTimeScale(1.f);
    if (Navigation* nav = Navigation::Instance()) nav->LoadScene(Scenes::GamePlay, 0.f);
}

int GameController::GetTimeInSecounds(DateTime dateTime) {
    return GetTimeInSecounds(dateTime, WallClock::Now());
}

// With now 12.9 s after dateTime the result is 12; with now 0.5 s before it the result is 0, not
// -1.
int GameController::GetTimeInSecounds(DateTime dateTime, DateTime now) {
    // duration_cast truncates towards zero.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now - dateTime).count());
}

#include "game/flow/GameController.h"

#include "game/flow/GlobalData.h"
#include "game/flow/Navigation.h"
#include "game/flow/Scenes.h"
#include "game/flow/Wait.h"
#include "platform/core/Time.h"

void GameController::Start() { DoReset(); }

void GameController::DoReset() {
    Time::SetTimeScale(1.f);
    GlobalData::isInPreGame = false;
    GlobalData::isInGamePlay = false;
    GlobalData::isInGameOver = false;
    OnPhaseChanged.Raise();
}

void GameController::DoPlay() {
    const DateTime now = std::chrono::system_clock::now();
    levelTime = now;
    drawingStageTime = now;
    GlobalData::isInPreGame = true;
    OnPhaseChanged.Raise();
    StartCoroutine(StartDraw());
}

Coroutine GameController::StartDraw() {
    co_await Wait::pointTwo;
}

void GameController::DoReplay() {
    if (Navigation* nav = Navigation::Instance()) nav->LoadScene(Scenes::GamePlay, 0.f);
}

void GameController::DoRevive() {
    GlobalData::isInPause = false;
    GlobalData::isReviveTaken = true;
    Time::SetTimeScale(1.f);
    if (Navigation* nav = Navigation::Instance()) nav->LoadScene(Scenes::GamePlay, 0.f);
}

int GameController::GetTimeInSecounds(DateTime dateTime) {
    return GetTimeInSecounds(dateTime, std::chrono::system_clock::now());
}

int GameController::GetTimeInSecounds(DateTime dateTime, DateTime now) {
    // duration_cast truncates towards zero.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now - dateTime).count());
}

#pragma once
#include <chrono>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

// Drives the phases: menu at scene start, the drawing stage on Play, and the
// scene reloads of Replay and Revive. Also keeps the stage clocks that
// analytics reads.
class GameController : public Component {
public:
    using DateTime = std::chrono::system_clock::time_point;

    DateTime levelTime{};
    DateTime drawingStageTime{};
    DateTime gamePlayStageTime{};

    void Start() override;

    // Back to the menu phase without reloading.
    void DoReset();
    // Enters the drawing stage (reached only through the Play button's guard).
    void DoPlay();
    void DoReplay();
    void DoRevive();

    // Whole seconds from dateTime to now, the fraction cut off towards zero.
    static int GetTimeInSecounds(DateTime dateTime);
    static int GetTimeInSecounds(DateTime dateTime, DateTime now);

    // Raised after every phase change this controller makes (menu, drawing).
    static inline Event<> OnPhaseChanged;

private:
    Coroutine StartDraw();
};

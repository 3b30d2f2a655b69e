#pragma once
#include <memory>

#include "game/combat/BattleController.h"
#include "game/ui/ScreensTestEnv.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/Services.h"

// The whole scene with the services ticking and a silent audio device, as
// the game runs it.
struct SessionEnv : ScreensTestEnv {
    SessionEnv() {
        Services::Install(ServicesConfig{});
        engine.AddSystem(std::make_unique<ServicesSystem>());
        engine.AddSystem(std::make_unique<AudioSystem>(AudioSystem::Options{false}));
    }
    ~SessionEnv() { Services::Install(ServicesConfig{}); }
    // Play, one unit, Go.
    void StartBattle() {
        Tap("Play");
        AddPlayerUnit({0.f, 0.f, -20.f});
        Frames(2);
        Tap("Go");
    }
    // The battle decided at once, then the result screen (and Next after its 3 s).
    void EndBattle(bool win) {
        if (win)
            players().opponentPlayerViews.clear();
        else
            players().selfPlayers.clear();
        Controller::self()->battleController()->CheckBattleOver();
        Seconds(4.2f);
    }
};

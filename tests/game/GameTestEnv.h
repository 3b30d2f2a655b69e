#pragma once
#include "game/flow/GlobalData.h"
#include "game/scene/GamePlayScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/store/PersistentStore.h"
#include "platform/tween/TweenSystem.h"

// The GamePlay scene on a fresh engine with an in-memory store, stepped in
// 1/60 s frames. Static game state is reset first so tests do not leak into
// each other.
struct GameTestEnv {
    GameTestEnv() {
        Time::Reset();
        GlobalData::isInPreGame = GlobalData::isInGamePlay = GlobalData::isInGameOver = false;
        GlobalData::isInPlayerCastleLevel = false;
        Prefs::Bind(&store);
        engine.AddSystem(std::make_unique<TweenSystem>());
        GamePlayScene::Register(engine.sceneManager());
    }
    ~GameTestEnv() {
        Prefs::Bind(nullptr);
        Time::Reset();
    }
    void Load() {
        engine.sceneManager().LoadScene(0);
        engine.ProcessSceneLoad();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
    Scene& scene() { return engine.scene(); }

    PersistentStore store;
    Engine engine;
};

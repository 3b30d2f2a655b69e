#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "game/scene/ContentSceneSetup.h"
#include "game/scene/GamePlayScene.h"
#include "game/ui/UIController.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/store/PersistentStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"

// The whole GamePlay scene with its content, screens and input on a fresh
// engine and an in-memory store; loads finish between frames as in the
// headless game, so every run is the same.
struct ScreensTestEnv {
    explicit ScreensTestEnv(int width = 540, int height = 960) {
        Time::Reset();
        GlobalData::isInPreGame = GlobalData::isInGamePlay = GlobalData::isInGameOver = false;
        GlobalData::isInPlayerCastleLevel = false;
        LevelController::isLevelRetry = false;
        LevelController::lastLevelIndex = 0;
        Prefs::Bind(&store);
        input = &engine.AddSystem(std::make_unique<InputSystem>(width, height));
        engine.AddSystem(std::make_unique<TweenSystem>());
        catalogue = &engine.AddSystem(ContentSceneSetup::CreateCatalogue(INKFIELD_CONTENT_DIR));
        ui = &engine.AddSystem(std::make_unique<UISystem>(width, height));
        GamePlayScene::Register(engine.sceneManager());
    }
    ~ScreensTestEnv() {
        engine.scene().ClearForLoad();
        Prefs::Bind(nullptr);
        Time::SetTimeScale(1.f);
        Time::Reset();
    }
    void Load() {
        engine.sceneManager().LoadScene(0);
        engine.ProcessSceneLoad();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            catalogue->WaitForAll();
            engine.Frame(1.f / 60.f);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
    // Loaded and the cover lifted: the menu as a player first sees it.
    void LoadToMenu() {
        Load();
        Seconds(1.5f);
    }
    Scene& scene() { return engine.scene(); }
    UIController& uiController() { return *Controller::self()->uiController(); }
    PlayerController& players() { return *Controller::self()->playerController(); }
    GameObject* Find(const std::string& name) { return scene().Find(name); }
    Button* FindButton(const std::string& name) {
        GameObject* go = Find(name);
        return go ? go->GetComponent<Button>() : nullptr;
    }
    bool Active(const std::string& name) {
        GameObject* go = Find(name);
        return go && go->activeInHierarchy();
    }
    // A tap as a finger gives it: down on the button's centre, up the next frame.
    bool Tap(const std::string& name) {
        Button* b = FindButton(name);
        if (!b) return false;
        const Vector2 c = b->GetComponent<RectTransform>()->screenRect().center();
        input->InjectDown(c.x, c.y);
        Frames(1);
        input->InjectUp(c.x, c.y);
        Frames(1);
        return true;
    }
    // A unit of the player's army, as a stroke would leave it.
    PlayerView& AddPlayerUnit(Vector3 at) {
        GameObject& go = scene().CreateGameObject("TestUnit");
        go.transform().SetPosition(at);
        PlayerView& v = go.AddComponent<PlayerView>();
        v.self = true;
        players().selfPlayers.push_back(Ref<PlayerView>(&v));
        return v;
    }

    PersistentStore store;
    Engine engine;
    InputSystem* input = nullptr;
    AssetCatalogue* catalogue = nullptr;
    UISystem* ui = nullptr;
};

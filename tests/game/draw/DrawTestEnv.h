#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/draw/DrawController.h"
#include "game/draw/SpawnGrid.h"
#include "game/flow/Controller.h"
#include "game/flow/GameController.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "game/level/LevelView.h"
#include "game/scene/GamePlayScene.h"
#include "game/scene/GameSystems.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Window.h"
#include "platform/store/PersistentStore.h"
#include "platform/tween/TweenSystem.h"

// The whole GamePlay scene on every engine system (null renderer), an
// in-memory store and the real content, stepped in 1/60 s frames. The main
// camera is put high over the drawing area so that strokes go through the
// real ray and camera.
struct DrawTestEnv {
    // window: draw for real (pixel tests); none runs the null renderer.
    explicit DrawTestEnv(std::function<void()> beforeLoad = {}, Window* window = nullptr) {
        Time::Reset();
        GlobalData::isInPreGame = GlobalData::isInGamePlay = GlobalData::isInGameOver = false;
        GlobalData::isInPlayerCastleLevel = false;
        LevelController::isLevelRetry = false;
        LevelController::lastLevelIndex = 0;
        Prefs::Bind(&store);
        if (beforeLoad) beforeLoad();
        GameSystems::Options o;
        o.contentDir = INKFIELD_CONTENT_DIR;
        o.window = window;
        systems = GameSystems::AddTo(engine, o);
        GamePlayScene::Register(engine.sceneManager());
        Reload();
    }
    // A fresh scene, as after every level; waits for the level to spawn.
    void Reload() {
        GlobalData::isInPreGame = GlobalData::isInGamePlay = GlobalData::isInGameOver = false;
        engine.sceneManager().LoadScene(0);
        engine.ProcessSceneLoad();
        for (int i = 0; i < 600 && !Loaded(); ++i) Frames(1);
    }
    ~DrawTestEnv() {
        engine.scene().ClearForLoad();
        Prefs::Bind(nullptr);
        Time::Reset();
    }
    bool Loaded() const {
        Controller* c = Controller::self();
        return c && c->levelController() && c->levelController()->currentLevel;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            systems.catalogue->WaitForAll();
            engine.Frame(1.f / 60.f);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

    Controller& registry() const { return *Controller::self(); }
    DrawController& draw() const { return *registry().drawController(); }
    DeployController& deploy() const { return *registry().deployController(); }
    PlayerController& players() const { return *registry().playerController(); }
    DeployButtonView& button(UnitType t) const { return *deploy().button(static_cast<int>(t) - 1); }
    Grid<bool>& grid() const { return *draw().grid->boolGrid; }

    // Play, then the drawing stage's set-up (0.3 s), with the camera over the drawing area.
    void Play() {
        registry().gameController()->DoPlay();
        Seconds(0.35f);
        Camera* cam = Camera::main(engine.scene());
        ASSERT_NE(cam, nullptr);
        Transform& t = cam->transform();
        // The phase tilt and the drawing HUD's buttons would move the view and
        // catch the finger; these tests draw through a fixed view from above.
        if (Transform* pivot = t.parent()) systems.tweens->Kill(pivot);
        if (GameObject* hud = engine.scene().Find("GameCanvas")) hud->SetActive(false);
        const Vector3 eye(0.f, 70.f, -55.f), target(0.f, 0.f, -28.f);
        t.SetPosition(eye);
        t.SetRotation(Quat::LookRotation(target - eye));
    }
    Vector2 Screen(Vector3 world) {
        const Vector3 p = Camera::main(engine.scene())->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // A finger drag through world ground points, one sample per frame along
    // each straight piece (samples every `step` world units), then a lift.
    void Stroke(const std::vector<Vector3>& points, float step = 0.25f) {
        systems.input->InjectDown(Screen(points[0]).x, Screen(points[0]).y);
        Frames(1);
        for (size_t i = 1; i < points.size(); ++i) {
            const Vector3 a = points[i - 1], b = points[i];
            const int n = std::max(1, static_cast<int>(glm::length(b - a) / step));
            for (int k = 1; k <= n; ++k) {
                const Vector2 s = Screen(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
                systems.input->InjectMove(s.x, s.y);
                Frames(1);
            }
        }
        const Vector2 end = Screen(points.back());
        systems.input->InjectUp(end.x, end.y);
        Frames(1);
    }
    void Tap(UnitType t) { button(t).DeployButtonAction(); }

    // Units on the field of a type (from the roster).
    int UnitsOf(UnitType t) const {
        int n = 0;
        for (auto& r : players().selfPlayers)
            if (r && r->unitType == t) ++n;
        return n;
    }
    int OccupiedCells() const {
        int n = 0;
        for (int x = 0; x < grid().GetWidth(); ++x)
            for (int z = 0; z < grid().GetHeight(); ++z) n += grid().GetGridObject(x, z) ? 1 : 0;
        return n;
    }

    PersistentStore store;
    Engine engine;
    GameSystems systems;
};

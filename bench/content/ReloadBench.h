#pragma once
// A reload of the GamePlay scene to a playable menu on the largest authored
// level, headless, as the game runs it: every engine system, the navigation
// surface build included. Counted from the end of the fade-out (the scene
// manager's load) to the moment the loading cover may fade in (the level
// spawned, and the environment spawned with its walkable surface built in
// the same frame).
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "game/flow/AddressableController.h"
#include "game/flow/LevelController.h"
#include "game/scene/GamePlayScene.h"
#include "game/scene/GameSystems.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/store/PersistentStore.h"

struct ReloadRun {
    std::vector<double> frameMs;  // main-thread work of each frame the player waits through
    double workMs = 0;            // their sum
    double at60HzMs = 0;          // the wait at 60 frames a second: each frame at least 1/60 s
    bool reachedMenu = false;
};

class ReloadScenario {
public:
    explicit ReloadScenario(int levelIndex) {
        Time::Reset();
        Prefs::Bind(&m_store);
        Application::contentPath = INKFIELD_CONTENT_DIR;
        GameSystems::Options o;
        o.contentDir = INKFIELD_CONTENT_DIR;
        m_systems = GameSystems::AddTo(m_engine, o);
        GamePlayScene::Register(m_engine.sceneManager());
        LevelController::SetCurrentLevelIndex(levelIndex);
        m_level = AddressableController::OnLevelIsLoaded.Subscribe([this] { m_levelLoaded = true; });
        m_map = AddressableController::OnEnvironmentIsLoaded.Subscribe([this] { m_mapLoaded = true; });
    }
    ~ReloadScenario() {
        m_engine.scene().ClearForLoad();
        Prefs::Bind(nullptr);
    }
    // A load of the scene; the first is the game's start, later ones are reloads.
    ReloadRun Load(int maxFrames = 2000) {
        m_levelLoaded = m_mapLoaded = false;
        m_engine.sceneManager().LoadScene(0);
        ReloadRun r;
        for (int i = 0; i < maxFrames && !(m_levelLoaded && m_mapLoaded); ++i) {
            // A phone keeps drawing frames while the loader thread works: its wait
            // counts as frames, not as main-thread work.
            if (m_systems.catalogue->loadingCount() > 0) {
                const auto w0 = std::chrono::steady_clock::now();
                m_systems.catalogue->WaitForAll();
                const double waited =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
                r.at60HzMs += std::ceil(waited * 60.0 / 1000.0) * 1000.0 / 60.0;
            }
            const auto t0 = std::chrono::steady_clock::now();
            m_engine.Frame(1.f / 60.f);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            r.frameMs.push_back(ms);
            r.workMs += ms;
            r.at60HzMs += std::max(ms, 1000.0 / 60.0);
        }
        r.reachedMenu = m_levelLoaded && m_mapLoaded;
        return r;
    }
    Engine& engine() { return m_engine; }
    NavMeshSystem& navigation() { return *m_systems.navigation; }

private:
    PersistentStore m_store;
    Engine m_engine;
    GameSystems m_systems;
    EventSubscription m_level, m_map;
    bool m_levelLoaded = false, m_mapLoaded = false;
};

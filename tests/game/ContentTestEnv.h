#pragma once
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "game/flow/Controller.h"
#include "game/flow/LevelController.h"
#include "game/scene/ContentSceneSetup.h"
#include "game/scene/GameContent.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/store/PersistentStore.h"

// An engine with the asset catalogue over a content folder, an in-memory
// store and a scene holding the registry and the content controllers.
// `configure` may change the controllers before they wake.
struct ContentTestEnv {
    explicit ContentTestEnv(std::string contentDir = INKFIELD_CONTENT_DIR) : dir(std::move(contentDir)) {
        Time::Reset();
        Prefs::Bind(&store);
        LevelController::isLevelRetry = false;
        LevelController::lastLevelIndex = 0;
        catalogue = &engine.AddSystem(ContentSceneSetup::CreateCatalogue(dir));
        std::vector<ContentError> errors;
        indexOk = GameContent::LoadIndex(*catalogue, index, errors);
    }
    ~ContentTestEnv() {
        engine.scene().ClearForLoad();  // run the disable hooks: static events lose their listeners
        Prefs::Bind(nullptr);
        Time::Reset();
    }
    // Registers the scene (build index 0) and loads it.
    void Start(std::function<void(Scene&, GameObject& controllers)> configure = {}) {
        engine.sceneManager().Register(0, "GamePlay", [this, configure](Scene& s) {
            GameObject& root = s.CreateGameObject("Controllers");
            root.SetActive(false);
            ContentSceneSetup::AddControllers(s, root.transform(), index);
            if (configure) configure(s, root);
            root.AddComponent<Controller>();
            root.SetActive(true);
        });
        Reload();
    }
    void Reload() {
        engine.sceneManager().LoadScene(0);
        engine.ProcessSceneLoad();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }
    // Frames until cond holds (the loader thread may need real time); false on timeout.
    bool FramesUntil(const std::function<bool()>& cond, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            engine.Frame(1.f / 60.f);
            if (catalogue->pendingCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return cond();
    }
    Scene& scene() { return engine.scene(); }
    Controller& registry() { return *Controller::self(); }

    std::string dir;
    PersistentStore store;
    Engine engine;
    AssetCatalogue* catalogue;
    CatalogueDef index;
    bool indexOk = false;
};

// A scratch copy of the real content folder that a test may add files to.
struct ScratchContent {
    ScratchContent() {
        static int n = 0;
        path = std::filesystem::temp_directory_path() /
               ("ink_content_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        std::filesystem::remove_all(path);
        std::filesystem::copy(INKFIELD_CONTENT_DIR, path, std::filesystem::copy_options::recursive);
    }
    ~ScratchContent() { std::filesystem::remove_all(path); }
    void Write(const std::string& key, const std::string& text) const {
        std::filesystem::create_directories((path / key).parent_path());
        std::ofstream(path / key) << text;
    }
    std::filesystem::path path;
};

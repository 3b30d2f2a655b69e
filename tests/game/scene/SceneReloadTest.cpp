#include <gtest/gtest.h>

#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/LevelController.h"
#include "game/scene/GamePlayScene.h"
#include "game/scene/GameSystems.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/store/PersistentStore.h"

namespace {
// The largest authored level, loaded and then reloaded as the game does, with every system.
TEST(SceneReload, ReachesThePlayableMenuInAFrameReusingTheBakedSurface) {
    Time::Reset();
    PersistentStore store;
    Prefs::Bind(&store);
    Application::contentPath = INKFIELD_CONTENT_DIR;
    {
        Engine engine;
        GameSystems::Options o;
        o.contentDir = INKFIELD_CONTENT_DIR;
        const GameSystems systems = GameSystems::AddTo(engine, o);
        GamePlayScene::Register(engine.sceneManager());
        LevelController::SetCurrentLevelIndex(29);
        bool level = false, environment = false;
        EventSubscription a = AddressableController::OnLevelIsLoaded.Subscribe([&] { level = true; });
        EventSubscription b = AddressableController::OnEnvironmentIsLoaded.Subscribe([&] { environment = true; });
        // Frames until the level and its environment are in; the loader's reads are waited for.
        auto load = [&] {
            level = environment = false;
            engine.sceneManager().LoadScene(0);
            int frames = 0;
            while (!(level && environment) && frames < 600) {
                systems.catalogue->WaitForAll();
                engine.Frame(1.f / 60.f);
                ++frames;
            }
            return frames;
        };
        const int start = load();
        ASSERT_TRUE(level && environment) << "the first start never reached the menu";
        for (int reload = 0; reload < 2; ++reload) {
            const int frames = load();
            ASSERT_TRUE(level && environment);
            EXPECT_LE(frames, 2) << "a reload waits for templates a frame each (the start took " << start << ")";
            EnvironmentController* ec = Controller::self()->environmentController();
            GameObject* surface = ec ? ec->navMeshSurface.get() : nullptr;
            ASSERT_TRUE(surface);
            EXPECT_TRUE(surface->GetComponent<NavMeshSurface>()->lastBuildReused());
        }
        engine.scene().ClearForLoad();
    }
    Prefs::Bind(nullptr);
}
}  // namespace

/*
 * Loads the game scene through a full engine and checks what a reload and a teardown leave behind.
 * The first test loads one level three times and limits the frames a reload may take; the second
 * compares listener counts on static events before an engine exists and after it is destroyed.
 * Both bind a local store to the static Prefs and build the engine in an inner scope, so the
 * engine goes first and the store is unbound after it.
 */
#include <gtest/gtest.h>

#include "game/camera/CameraController.h"
#include "game/combat/BattleController.h"
#include "game/draw/DeployButtonView.h"
#include "game/draw/DrawController.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/LevelController.h"
#include "game/scene/GamePlayScene.h"
#include "game/scene/GameSystems.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/shop/PurchaseManager.h"
#include "game/shop/StoreManager.h"
#include "game/ui/UIController.h"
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
    // The clock, the Prefs binding and the content path are static and outlast a test, so they are
    // set before the engine is built.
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
        // The handles are declared after the flags they write to, so they are destroyed first and
        // no handler is left holding a dead reference.
        EventSubscription a = AddressableController::OnLevelIsLoaded.Subscribe([&] { level = true; });
        EventSubscription b = AddressableController::OnEnvironmentIsLoaded.Subscribe([&] { environment = true; });
        // Frames until the level and its environment are in; the loader's reads are waited for.
        auto load = [&] {
            // Cleared before LoadScene, because clearing afterwards could wipe an event raised
            // during the call.
            level = environment = false;
            engine.sceneManager().LoadScene(0);
            int frames = 0;
            // The limit is 600 frames, 10 s of game time. On a timeout the flags stay false and
            // the assertion after the call reports it.
            while (!(level && environment) && frames < 600) {
                // Waiting here keeps disk speed out of the result: the count measures engine
                // steps, not read time.
                systems.catalogue->WaitForAll();
                engine.Frame(1.f / 60.f);
                ++frames;
            }
            return frames;
        };
        // The first load has no tight limit; its frame count only gives the failure message
        // something to compare with.
        const int start = load();
        ASSERT_TRUE(level && environment) << "the first start never reached the menu";
        // The second round checks that a scene which was itself a reload can be reloaded just as
        // fast.
        for (int reload = 0; reload < 2; ++reload) {
            const int frames = load();
            ASSERT_TRUE(level && environment);
            EXPECT_LE(frames, 2) << "a reload waits for templates a frame each (the start took " << start << ")";
            EnvironmentController* ec = Controller::self()->environmentController();
            // A missing controller gives a null surface, which the assertion catches before
            // GetComponent is called on it.
            GameObject* surface = ec ? ec->navMeshSurface.get() : nullptr;
            ASSERT_TRUE(surface);
            EXPECT_TRUE(surface->GetComponent<NavMeshSurface>()->lastBuildReused());
        }
        engine.scene().ClearForLoad();
    }
    Prefs::Bind(nullptr);
}

// An engine that goes away tears its scene down without hooks (no OnDisable):
// what its components listened to must go with them, or the next scene's
// events call into freed components.
TEST(SceneReload, AnEngineTornDownLeavesNoListenerOnTheStaticEvents) {
    // The order is fixed, so two snapshots compare event by event.
    const auto counts = [] {
        return std::vector<std::size_t>{
            BattleController::OnBattleStart.Count(),      BattleController::OnBattleOver.Count(),
            BattleController::OnUnitCountChanged.Count(),
            BattleController::OnSpeedChanged.Count(),     UIController::OnMenuUIOpen.Count(),
            UIController::OnPreGameUIOpen.Count(),        UIController::OnGameUIOpen.Count(),
            UIController::OnGameOverUIOpen.Count(),       DrawController::OnInkFillChanged.Count(),
            DrawController::OnTutorialHint.Count(),       DrawController::OnDrawHereTextStatus.Count(),
            PurchaseManager::OnSelectItem.Count(),        PurchaseManager::OnAvailableStoreUnit.Count(),
            StoreManager::OnPurchaseComplete.Count(),     DeployButtonView::OnSelectItemInStore.Count(),
            SoundManager::OnSoundToggled.Count(),         VibrationManager::OnVibrationToggled.Count(),
            Cam::CameraController::OnMainCameraActive.Count(), AddressableController::OnLevelIsLoaded.Count(),
        };
    };
    // The baseline is taken before the engine is built, so the test asks for no change rather than
    // for zero listeners.
    const std::vector<std::size_t> before = counts();
    Time::Reset();
    PersistentStore store;
    Prefs::Bind(&store);
    {
        Engine engine;
        GameSystems::Options o;
        o.contentDir = INKFIELD_CONTENT_DIR;
        const GameSystems systems = GameSystems::AddTo(engine, o);
        GamePlayScene::Register(engine.sceneManager());
        engine.sceneManager().LoadScene(0);
        // 120 frames are 2 s of game time for the scene to start and subscribe.
        for (int i = 0; i < 120; ++i) {
            systems.catalogue->WaitForAll();
            engine.Frame(1.f / 60.f);
        }
        // Without this check, a scene that never subscribed would pass the final comparison
        // trivially.
        ASSERT_NE(counts(), before) << "the scene listens to nothing: the test shows nothing";
    }
    Prefs::Bind(nullptr);
    // The engine was destroyed at the brace above with its scene still loaded, unlike in the first
    // test, which clears the scene first.
    EXPECT_EQ(counts(), before);
}
}  // namespace

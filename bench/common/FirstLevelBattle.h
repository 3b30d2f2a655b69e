/*
 * Starts an engine with the game's systems, loads level index 0 and steps frames in the
 * constructor until the controllers, the level and the wanted unit templates are in. The caller
 * then adds units with Place, which enters them in the player controller's two rosters, and calls
 * Go to leave the pre-game state and start the battle. Running frames after Go is up to the
 * caller, through engine. The clock, random seed, Prefs binding and battle flags are global, so
 * keep one instance alive at a time.
 */
#pragma once
// The first level's field loaded with the game's systems, its own opponents
// cleared away, for a benchmark's armies: Place units on either side, then Go.
#include <chrono>
#include <memory>
#include <thread>

#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "game/scene/GamePlayScene.h"
#include "game/scene/GameSystems.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/store/PersistentStore.h"

struct FirstLevelBattle {
    static constexpr float kStep = 1.f / 60.f;

    PersistentStore store;
    std::unique_ptr<Engine> engine;
    GameSystems systems;

    // Loaded once the level and the templates of unit types below prefabsNeeded are in.
    explicit FirstLevelBattle(int prefabsNeeded) {
        Time::Reset();
        // A fixed seed, so that each run starts from the same random sequence and timings compare.
        Random::InitState(11);
        Prefs::Bind(&store);
        Application::contentPath = INKFIELD_CONTENT_DIR;
        engine = std::make_unique<Engine>();
        GameSystems::Options o;
        o.contentDir = INKFIELD_CONTENT_DIR;
        systems = GameSystems::AddTo(*engine, o);
        GamePlayScene::Register(engine->sceneManager());
        LevelController::SetCurrentLevelIndex(0);
        engine->sceneManager().LoadScene(0);
        engine->ProcessSceneLoad();
        // At most 3000 steps, 50 s of game time. The sleep gives pending loads real time to
        // finish, since frames alone could use up the steps too fast.
        for (int i = 0; i < 3000 && !Loaded(prefabsNeeded); ++i) {
            engine->Frame(kStep);
            if (systems.catalogue->pendingCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The level's own opponents make way for the benchmark's army.
        PlayerController& pc = players();
        // Switched off, not destroyed: Alive skips them because it asks for activeInHierarchy.
        for (Ref<PlayerView>& r : pc.opponentPlayerViews)
            if (PlayerView* p = r.get()) p->gameObject().SetActive(false);
        pc.opponentPlayerViews.clear();
    }
    ~FirstLevelBattle() {
        // These flags outlive the object; left set, the next instance would load its level as if
        // in battle. The engine goes while the store is still bound, so that its teardown can
        // still reach Prefs.
        GlobalData::isInGamePlay = GlobalData::isInGameOver = false;
        engine.reset();
        Prefs::Bind(nullptr);
    }
    FirstLevelBattle(const FirstLevelBattle&) = delete;
    FirstLevelBattle& operator=(const FirstLevelBattle&) = delete;

    static PlayerController& players() { return *Controller::self()->playerController(); }

    // A unit of the template of that index in a side's roster, facing the other side; none when it is missing.
    PlayerView* Place(int prefab, const Vector3& at, bool self) {
        TemplatePtr t = Controller::self()->addressableController()->GetPlayerPrefab(prefab);
        if (!t) return nullptr;
        GameObject* o =
            systems.catalogue->Instantiate(*t, engine->scene(), at, Quat::Euler(0.f, self ? 0.f : 180.f, 0.f), nullptr);
        PlayerView* pv = o ? o->GetComponent<PlayerView>() : nullptr;
        if (!pv) return nullptr;
        // The flag and the roster chosen below must agree on the side.
        pv->self = self;
        (self ? players().selfPlayers : players().opponentPlayerViews).emplace_back(pv);
        return pv;
    }
    void Go() {
        // One frame while still in pre-game, so that freshly placed units have been through a
        // frame before StartBattle.
        engine->Frame(kStep);
        GlobalData::isInPreGame = false;
        GlobalData::isInGamePlay = true;
        Controller::self()->battleController()->StartBattle();
    }
    int Alive() const {
        int n = 0;
        for (PlayerView* p : engine->scene().FindObjectsOfType<PlayerView>())
            if (p->gameObject().activeInHierarchy() && !p->isDead) ++n;
        return n;
    }

private:
    // Only the last template needed is asked for: 14 checks index 13. Zero or less waits for none.
    static bool Loaded(int prefabsNeeded) {
        Controller* c = Controller::self();
        return c && c->levelController() && c->levelController()->currentLevel && c->playerController() &&
               c->battleController() && c->addressableController() &&
               (prefabsNeeded <= 0 || c->addressableController()->GetPlayerPrefab(prefabsNeeded - 1));
    }
};

/*
 * Runs battles of real units in a seeded scene, stepped frame by frame. The constructor clears the
 * global battle flags, registers a scene callback that fills pc, bc and surface, loads the scene
 * and then builds the walkable mesh. A test places units with Spawn, starts the battle with Go and
 * advances it with Seconds or RunUntil. The battle flags and the time scale are global, so the
 * destructor resets them for whatever test runs next.
 */
#pragma once
#include <memory>
#include <string>

#include "../ContentTestEnv.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/flow/GlobalData.h"
#include "game/flow/Layers.h"
#include "game/scene/UnitRig.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/PuppetSystem.h"
#include "platform/tween/TweenSystem.h"

// An arena for battles of real units: flat ground with a walkable surface,
// the registry and the two battle controllers, the unit templates of the
// real content. Units are placed by hand and added to their side's roster.
struct CombatTestEnv : ContentTestEnv {
    // These three point into the loaded scene and are not owned here. They stay null until the
    // scene callback has run.
    PlayerController* pc = nullptr;
    BattleController* bc = nullptr;
    NavMeshSurface* surface = nullptr;

    explicit CombatTestEnv(std::uint32_t seed = 7) {
        Random::InitState(seed);
        GlobalData::isInPreGame = GlobalData::isInGamePlay = GlobalData::isInGameOver = false;
        GlobalData::isInPlayerCastleLevel = false;
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<NavMeshSystem>());
        engine.AddSystem(std::make_unique<PuppetSystem>());
        engine.AddSystem(std::make_unique<TweenSystem>());
        engine.AddSystem(std::make_unique<AnimationSystem>());
        engine.sceneManager().Register(0, "GamePlay", [this](Scene& s) {
            GameObject& root = s.CreateGameObject("Controllers");
            // The root stays inactive until both controllers and the registry exist, so they
            // become active together instead of one by one.
            root.SetActive(false);
            pc = &s.CreateGameObject("PlayerController", &root.transform()).AddComponent<PlayerController>();
            bc = &s.CreateGameObject("BattleController", &root.transform()).AddComponent<BattleController>();
            root.AddComponent<Controller>();
            root.SetActive(true);
            GameObject& g = s.CreateGameObject("Ground");
            g.SetLayer(Layers::Ground);
            // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height units
            // are spawned at. It reaches 60 units from the origin each way.
            g.transform().SetPosition({0, -0.5f, 0});
            g.AddComponent<BoxCollider>().SetSize({120, 1, 120});
            GameObject& surf = s.CreateGameObject("WalkableSurface");
            surf.SetLayer(Layers::Ground);
            surface = &surf.AddComponent<NavMeshSurface>();
            surface->layerMask = Layers::Mask(Layers::Ground) | Layers::Mask(Layers::Wall);
            surface->agentRadius = 0.4f;
            surface->cellSize = 0.3f;
            surface->cellHeight = 0.2f;
        });
        // Loading must come before the build, because the scene callback is what sets surface.
        Reload();
        surface->BuildNavMesh();
    }
    ~CombatTestEnv() {
        GlobalData::isInGamePlay = GlobalData::isInGameOver = false;
        Time::SetTimeScale(1.f);
    }
    PlayerView& Spawn(UnitType type, bool self, const Vector3& at) {
        // Unit types count from 1 and the index from 0. A type of value 0 would wrap to a huge
        // index, and at() would throw.
        const std::string& key = index.units.at(static_cast<size_t>(type) - 1);
        LoadResult r = catalogue->LoadNow(AssetReference(key), "unit");
        EXPECT_TRUE(r.ok()) << key;
        GameObject* o = catalogue->Instantiate(*r.result, scene(), at, Quat::Euler(0.f, self ? 0.f : 180.f, 0.f));
        PlayerView& pv = *o->GetComponent<PlayerView>();
        pv.self = self;
        (self ? pc->selfPlayers : pc->opponentPlayerViews).emplace_back(&pv);
        return pv;
    }
    void Go() {
        GlobalData::isInPreGame = false;
        GlobalData::isInGamePlay = true;
        bc->StartBattle();
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under 84 for 1.4 s still gives 84
    // frames, not 83.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
    // Frames until done() or the time runs out; game seconds run.
    template <class F>
    float RunUntil(F done, float seconds) {
        // done() is asked before each frame, so a condition that already holds returns 0 and 90
        // frames return 1.5. When the time runs out, done() is not asked again after the last
        // frame.
        int n = 0;
        for (; n < seconds * 60.f && !done(); ++n) Frames(1);
        return static_cast<float>(n) / 60.f;
    }
};

/*
 * Sets up an arena in which tests place units by hand and run a battle frame by frame. The
 * constructor adds the engine systems and clears the static game flags. Begin then registers and
 * loads a scene with the controllers, the ground and the walkable surface; Spawn needs that scene
 * and its rosters, so Begin comes first. After the units are placed, Go opens play and starts the
 * battle, and Seconds or RunUntil moves time on.
 */
#pragma once
#include "../ContentTestEnv.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/flow/GlobalData.h"
#include "game/flow/Layers.h"
#include "game/units/PoolController.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/PuppetSystem.h"
#include "platform/tween/TweenSystem.h"

// An arena for the ranged and special units: flat ground with a walkable
// surface, the registry with the rosters, the battle controller and the
// projectile pools, and the real unit templates. Units are placed by hand.
struct UnitsTestEnv : ContentTestEnv {
    // Null until Begin has loaded the scene. The scene owns these objects, and the build function
    // sets the pointers anew whenever it runs.
    PlayerController* pc = nullptr;
    BattleController* bc = nullptr;
    PoolController* pools_ = nullptr;
    NavMeshSurface* surface = nullptr;

    UnitsTestEnv() {
        GlobalData::isInPreGame = GlobalData::isInGamePlay = GlobalData::isInGameOver = false;
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<NavMeshSystem>());
        engine.AddSystem(std::make_unique<AnimationSystem>());
        engine.AddSystem(std::make_unique<PuppetSystem>());
        engine.AddSystem(std::make_unique<TweenSystem>());
    }
    ~UnitsTestEnv() {
        // The flags and the time scale are static and outlive the environment, so they are put
        // back for the next test.
        GlobalData::isInGamePlay = GlobalData::isInGameOver = false;
        Time::SetTimeScale(1.f);
    }
    void Begin(std::uint32_t seed = 7) {
        Random::InitState(seed);
        engine.sceneManager().Register(0, "GamePlay", [this](Scene& s) {
            GameObject& root = s.CreateGameObject("Controllers");
            // Inactive while the controllers are attached, and switched on after the last one, so
            // none of them starts before the others exist.
            root.SetActive(false);
            pc = &s.CreateGameObject("PlayerController", &root.transform()).AddComponent<PlayerController>();
            bc = &s.CreateGameObject("BattleController", &root.transform()).AddComponent<BattleController>();
            pools_ = &s.CreateGameObject("PoolController", &root.transform()).AddComponent<PoolController>();
            root.AddComponent<Controller>();
            root.SetActive(true);
            GameObject& g = s.CreateGameObject("Ground");
            g.SetLayer(Layers::Ground);
            // The box is 1 high with its centre at -0.5, so its top lies at y 0, where units
            // stand; it reaches 80 to each side.
            g.transform().SetPosition({0, -0.5f, 0});
            g.AddComponent<BoxCollider>().SetSize({160, 1, 160});
            GameObject& surf = s.CreateGameObject("WalkableSurface");
            surf.SetLayer(Layers::Ground);
            surface = &surf.AddComponent<NavMeshSurface>();
            surface->layerMask = Layers::Mask(Layers::Ground) | Layers::Mask(Layers::Wall);
            surface->agentRadius = 0.4f;
            surface->cellSize = 0.3f;
            surface->cellHeight = 0.2f;
        });
        Reload();
        // Has to follow Reload, which runs the build function above; before that the surface
        // pointer is null and there is no ground to bake.
        surface->BuildNavMesh();
    }
    // Adding a half rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20, where a plain
    // cast would run 19.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
    PoolController& pools() { return *pools_; }
    PlayerController& players() { return *pc; }
    // A unit from its template, standing at `at` facing the other side, in its roster.
    PlayerView& Spawn(UnitType type, const Vector3& at, bool self) {
        // Unit types count from 1 and the index from 0. A type of 0 wraps to a huge index, and
        // at() throws.
        const std::string& key = index.units.at(static_cast<size_t>(type) - 1);
        LoadResult r = catalogue->LoadNow(AssetReference(key), "unit");
        EXPECT_TRUE(r.ok()) << key;
        const Quaternion facing = Quat::Euler({0.f, self ? 0.f : 180.f, 0.f});
        GameObject* o = catalogue->Instantiate(*r.result, scene(), at, facing);
        PlayerView& pv = *o->GetComponent<PlayerView>();
        pv.self = self;
        (self ? pc->selfPlayers : pc->opponentPlayerViews).emplace_back(&pv);
        return pv;
    }
    // Go: the battle starts for every unit placed so far.
    void Go() {
        GlobalData::isInPreGame = false;
        GlobalData::isInGamePlay = true;
        bc->StartBattle();
    }
    // Frames until done() or the time runs out; returns the game seconds run.
    template <class F>
    float RunUntil(F done, float seconds) {
        int n = 0;
        // The condition is tested before each frame, so one that already holds returns 0. After a
        // timeout the result is about the full limit, so callers test their condition again to
        // tell the two apart.
        for (; n < seconds * 60.f && !done(); ++n) Frames(1);
        return static_cast<float>(n) / 60.f;
    }
};

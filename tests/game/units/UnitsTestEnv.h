#pragma once
#include "../ContentTestEnv.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/flow/Layers.h"
#include "game/units/PoolController.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/PuppetSystem.h"
#include "platform/tween/TweenSystem.h"

// The content scene (registry, controllers, pools) with the systems a unit
// and its projectiles need, on a flat ground.
struct UnitsTestEnv : ContentTestEnv {
    UnitsTestEnv() {
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<AnimationSystem>());
        engine.AddSystem(std::make_unique<PuppetSystem>());
        engine.AddSystem(std::make_unique<TweenSystem>());
    }
    void Begin() {
        Start();
        GameObject& g = scene().CreateGameObject("Ground");
        g.SetLayer(Layers::Ground);
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().SetSize({300, 1, 300});
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
    PoolController& pools() { return *registry().poolController(); }
    PlayerController& players() { return *registry().playerController(); }
    // A unit from its template, standing at `at`, on a side, in its roster.
    PlayerView& Spawn(UnitType type, const Vector3& at, bool self) {
        const std::string& key = index.units.at(static_cast<size_t>(type) - 1);
        LoadResult r = catalogue->LoadNow(AssetReference(key), "unit");
        EXPECT_TRUE(r.ok()) << key;
        const Quaternion facing = Quat::Euler({0.f, self ? 0.f : 180.f, 0.f});
        GameObject* o = catalogue->Instantiate(*r.result, scene(), at, facing);
        PlayerView& pv = *o->GetComponent<PlayerView>();
        pv.self = self;
        (self ? players().selfPlayers : players().opponentPlayerViews).emplace_back(&pv);
        return pv;
    }
};

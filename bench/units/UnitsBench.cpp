// Ranged and special units' costs, as ratios within one run:
//  - a 120 v 120 battle with every unit type (the fourteen in turn, rows
//    facing each other on the first level's field), frame cost median and
//    p99 once the fronts have met; simulation only, nothing drawn;
//  - 200 arrows and 50 stones in flight at once over a field of 40 v 40
//    standing units, frame cost against the same field without them;
//  - the battle simulator: 30 v 30 battles (a 30-unit authored level against
//    a full drawing) per second of wall time, flat out.
// The projectile figures leave out drawing (no renderer) and what the arrows
// hit (the units are placed out of their way, so it is flight, pools and the
// contact sweeps); the simulator figure includes loading each battle's scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "BattleSimulator.h"
#include "common/Figure.h"
#include "common/FirstLevelBattle.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/Layers.h"
#include "game/flow/LevelController.h"
#include "game/scene/GamePlayScene.h"
#include "game/scene/GameSystems.h"
#include "game/scene/ContentSceneSetup.h"
#include "game/scene/GameContent.h"
#include "game/units/ArrowColliderView.h"
#include "game/units/PoolController.h"
#include "game/units/StoneView.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ragdoll/PuppetSystem.h"
#include "platform/store/PersistentStore.h"
#include "platform/tween/TweenSystem.h"

namespace {
using Clock = std::chrono::steady_clock;

struct Field {
    PersistentStore store;
    Engine engine;
    AssetCatalogue* catalogue = nullptr;
    CatalogueDef index;
    std::vector<PlayerView*> throwers, targets;

    Field() {
        Time::Reset();
        Prefs::Bind(&store);
        catalogue = &engine.AddSystem(ContentSceneSetup::CreateCatalogue(INKFIELD_CONTENT_DIR));
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<AnimationSystem>());
        engine.AddSystem(std::make_unique<PuppetSystem>());
        engine.AddSystem(std::make_unique<TweenSystem>());
        std::vector<ContentError> errors;
        GameContent::LoadIndex(*catalogue, index, errors);
        engine.sceneManager().Register(0, "GamePlay", [this](Scene& s) {
            GameObject& root = s.CreateGameObject("Controllers");
            root.SetActive(false);
            ContentSceneSetup::AddControllers(s, root.transform(), index);
            root.AddComponent<Controller>();
            root.SetActive(true);
        });
        engine.sceneManager().LoadScene(0);
        engine.ProcessSceneLoad();
        GameObject& g = engine.scene().CreateGameObject("Ground");
        g.SetLayer(Layers::Ground);
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().SetSize({400, 1, 400});
        // 40 v 40 standing in rows; the flights go between the armies.
        for (int i = 0; i < 80; ++i) {
            const bool self = i < 40;
            const UnitType type = static_cast<UnitType>(1 + i % 8);
            LoadResult r = catalogue->LoadNow(AssetReference(index.units.at(static_cast<size_t>(type) - 1)), "unit");
            const Vector3 at(-20.f + 2.f * static_cast<float>(i % 20), 0.f, (self ? -30.f : 30.f) - 3.f * static_cast<float>((i % 40) / 20));
            PlayerView* pv = catalogue->Instantiate(*r.result, engine.scene(), at, Quat::identity)->GetComponent<PlayerView>();
            pv->self = self;
            (self ? throwers : targets).push_back(pv);
        }
        Frames(30);
        GlobalData::isInGamePlay = true;
    }
    ~Field() {
        GlobalData::isInGamePlay = false;
        engine.scene().ClearForLoad();
        Prefs::Bind(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }
    PoolController& pools() { return *Controller::self()->poolController(); }

    // Keeps `arrows` arrows and `stones` stones in the air, relaunching what lands.
    void KeepInFlight(int arrows, int stones) {
        PoolController& p = pools();
        const int flyingArrows = p.arrowPool->spawnedCount(), flyingStones = p.stonePool->spawnedCount();
        for (int i = flyingArrows; i < arrows; ++i) {
            PlayerView& from = *throwers[static_cast<size_t>(i) % throwers.size()];
            GameObject* o = p.Spawn(PoolController::Arrow, from.transform().position() + Vector3(0, 1.5f, 1.f), Quat::identity);
            if (!o) break;
            auto* a = o->GetComponent<ArrowColliderView>();
            // Aimed at the other army's flank so the flights cross the field.
            from.engagedWithPlayer = targets[static_cast<size_t>(i) % targets.size()];
            a->Shoot(from);
        }
        for (int i = flyingStones; i < stones; ++i) {
            PlayerView& from = *throwers[static_cast<size_t>(i * 7) % throwers.size()];
            GameObject* o = p.Spawn(PoolController::Stone, from.transform().position() + Vector3(0, 2.f, 1.f), Quat::identity);
            if (!o) break;
            o->GetComponent<StoneView>()->Shoot(from, AttackTypes::LongRange);
        }
    }
};

// A real battle on the first level's field in place of its own army: n a
// side, every unit type in turn (giants and catapults too), Go.
struct MixedBattle : FirstLevelBattle {
    explicit MixedBattle(int n) : FirstLevelBattle(kUnitTypeCount) {
        for (const bool self : {true, false})
            for (int i = 0; i < n; ++i)
                Place(i % kUnitTypeCount,
                      Vector3(-21.f + static_cast<float>(i % 15) * 3.f, 0.f,
                              (self ? -5.f : 5.f) * (1.f + 0.5f * static_cast<float>(i / 15))),
                      self);
        Go();
    }
};

struct Costs {
    double median = 0, p99 = 0;
};
Costs Measure(Field& f, int frames, int arrows, int stones) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        f.KeepInFlight(arrows, stones);
        f.engine.Frame(1.f / 60.f);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

void BM_FieldWithProjectiles(benchmark::State& s) {
    Field f;
    f.pools().Reserve(PoolController::Arrow, 220);
    f.pools().Reserve(PoolController::Stone, 60);
    for (auto _ : s) {
        f.KeepInFlight(200, 50);
        f.engine.Frame(1.f / 60.f);
    }
}
BENCHMARK(BM_FieldWithProjectiles)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetLevel(Log::Level::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    {
        MixedBattle b(120);
        for (int i = 0; i < 180; ++i) b.engine->Frame(1.f / 60.f);  // the fronts meet
        const int before = b.Alive();
        const FrameTimes t = TimeFrames(300, [&] { b.engine->Frame(1.f / 60.f); });
        PrintFrameFigure("120 v 120 every unit type, battle frame", t, "ms", 16.0);
        PrintFigure("120 v 120 every unit type: units alive at 3 s", before, "");
        PrintFigure("120 v 120 every unit type: units alive after 8 s", b.Alive(), "");
    }
    {
        Field f;
        f.pools().Reserve(PoolController::Arrow, 220);
        f.pools().Reserve(PoolController::Stone, 60);
        const Costs bare = Measure(f, 300, 0, 0);
        const Costs flying = Measure(f, 300, 200, 50);
        PrintFigure("40 v 40 standing, frame median", bare.median, "ms");
        PrintFigure("same with 200 arrows and 50 stones in flight, frame median", flying.median, "ms");
        PrintFigure("projectiles / bare, median", flying.median / bare.median, "x");
        PrintFigure("projectiles / bare, p99", flying.p99 / bare.p99, "x");
        PrintFigure("projectiles in flight, p99", flying.p99, "ms");
    }
    {
        Simulate::Simulator sim(INKFIELD_CONTENT_DIR);
        Simulate::Strategy plan;
        std::string error;
        Simulate::Strategy::Parse("unlocked", plan, error);
        // level_30 (index 29): 26 opponents, the largest authored army; a drawing of ~30.
        const int battles = 3;
        const auto t0 = Clock::now();
        float game = 0.f;
        for (int i = 0; i < battles; ++i) game += sim.Play(29, plan, 1 + i).seconds;
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        PrintFigure("simulator: ~30 v 30 battles per second", battles / wall, "/s");
        PrintFigure("simulator: game time per wall second", game / wall, "x");
    }
    benchmark::Shutdown();
}

// Content pipeline costs: a scene start up to "level spawned" for the largest
// authored level, building each unit template, and the object pool against
// building and destroying.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ReloadBench.h"
#include "common/Figure.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/LevelController.h"
#include "game/scene/ContentSceneSetup.h"
#include "game/scene/GameContent.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ragdoll/PuppetSystem.h"
#include "platform/store/PersistentStore.h"

namespace {
// An engine with just the systems a unit needs, and the content index read in. The store is
// declared before the engine and so outlives it. Prefs is bound globally, so two of these must not
// overlap.
struct Env {
    Env() {
        Time::Reset();
        Prefs::Bind(&store);
        // The systems a unit's bodies and animators register with, as in the game.
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<AnimationSystem>());
        engine.AddSystem(std::make_unique<PuppetSystem>());
        // The engine owns the catalogue; this pointer is good only as long as the engine is.
        catalogue = &engine.AddSystem(ContentSceneSetup::CreateCatalogue(INKFIELD_CONTENT_DIR));
        std::vector<ContentError> errors;
        GameContent::LoadIndex(*catalogue, index, errors);
    }
    ~Env() {
        // The scene's objects go first, while Prefs still has a store for them to use.
        engine.scene().ClearForLoad();
        Prefs::Bind(nullptr);
    }
    PersistentStore store;
    Engine engine;
    AssetCatalogue* catalogue;
    CatalogueDef index;
};

// One scene start: load every template, spawn the environment and the level, lay it out.
double StartToLevelSpawned(int levelIndex) {
    // Built before the clock starts, so making the systems and reading the index are not in the
    // returned time.
    Env env;
    LevelController::SetCurrentLevelIndex(levelIndex);
    int spawned = 0;
    // Declared after the counter it writes to, so the subscription ends before the counter does.
    EventSubscription s(LevelController::OnLevelSpawned, [&](int) { ++spawned; });
    auto t0 = std::chrono::steady_clock::now();
    Scene& scene = env.engine.scene();
    GameObject& root = scene.CreateGameObject("Controllers");
    // Inactive until the last component is on, so that the controllers wake together rather than
    // one by one, half wired.
    root.SetActive(false);
    ContentSceneSetup::AddControllers(scene, root.transform(), env.index);
    root.AddComponent<Controller>();
    root.SetActive(true);
    // Ends on the first spawn event, or after 100000 frames. It yields instead of sleeping because
    // this wait is on the clock, and a fixed sleep would be added to the result.
    for (int i = 0; i < 100000 && spawned == 0; ++i) {
        env.engine.Frame(1.f / 60.f);
        if (env.catalogue->pendingCount() > 0) std::this_thread::yield();
    }
    env.engine.Frame(1.f / 60.f);  // the level's own set-up runs before its first frame
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// The benchmark's own clock spans the whole call, Env's construction and teardown included, so it
// reads higher than the value the function returns, which is what Figures prints.
void BM_SceneStartToLevelSpawned(benchmark::State& state) {
    Log::SetLevel(Log::Level::Warn);
    const int largest = 29;  // level_30, the great siege
    for (auto _ : state) benchmark::DoNotOptimize(StartToLevelSpawned(largest));
}
BENCHMARK(BM_SceneStartToLevelSpawned)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InstantiateUnit(benchmark::State& state) {
    Log::SetLevel(Log::Level::Warn);
    Env env;
    // The range below is inclusive, 0 to 13, so the index must list at least 14 units.
    const std::string& key = env.index.units[static_cast<size_t>(state.range(0))];
    // Loaded once ahead of the loop, which leaves only building and destroying on the clock.
    LoadResult r = env.catalogue->LoadNow(AssetReference(key), "unit");
    state.SetLabel(r.ok() ? r.result->name() : "?");
    Scene& scene = env.engine.scene();
    for (auto _ : state) {
        GameObject* o = env.catalogue->Instantiate(*r.result, scene, {0, 0, 30}, Quat::identity);
        Destroy(*o);
        // Flushed each round, so that the removal is timed too and destroyed objects do not pile
        // up in the scene.
        scene.FlushDestroyed();
    }
}
BENCHMARK(BM_InstantiateUnit)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

void BM_PoolSpawnDespawn(benchmark::State& state) {
    Log::SetLevel(Log::Level::Warn);
    Env env;
    LoadResult r = env.catalogue->LoadNow(AssetReference(env.index.units[0]), "unit");
    GameObject& holder = env.engine.scene().CreateGameObject("pool");
    holder.SetActive(false);
    auto& pool = holder.AddComponent<ObjectPool>();
    // One is enough: each spawned unit goes back before the next is asked for.
    pool.preload = 1;
    pool.SetTemplate(r.result, *env.catalogue);
    holder.SetActive(true);
    for (auto _ : state) {
        GameObject* o = pool.Spawn({1, 0, 30}, Quat::identity);
        pool.Despawn(*o);
    }
}
BENCHMARK(BM_PoolSpawnDespawn)->Unit(benchmark::kMicrosecond);

// The first load stands for the game's start and is reported apart, because later loads reuse what
// it read. Of the five reloads the one with the median work is picked, and its frame count, 60 Hz
// wait and worst frame are printed: they describe one real run and are not medians of their own.
void ReloadFigures() {
    ReloadScenario sc(29);
    const ReloadRun start = sc.Load();
    std::vector<ReloadRun> runs;
    for (int i = 0; i < 5; ++i) runs.push_back(sc.Load());
    std::sort(runs.begin(), runs.end(), [](const ReloadRun& a, const ReloadRun& b) { return a.workMs < b.workMs; });
    // With five sorted runs this is index 2, the third smallest.
    const ReloadRun& med = runs[runs.size() / 2];
    double worstFrame = 0;
    for (double f : med.frameMs) worstFrame = std::max(worstFrame, f);
    if (!med.reachedMenu) std::printf("reload: the reloads DID NOT reach the menu\n");
    PrintFigure("reload_largest_work_ms (median of 5 reloads)", med.workMs, "ms", 100);
    PrintFigure("reload_largest_frames", static_cast<double>(med.frameMs.size()));
    PrintFigure("reload_largest_at_60hz_ms (the wait, each frame >= 1/60 s)", med.at60HzMs, "ms", 100);
    PrintFigure("reload_largest_worst_frame_ms", worstFrame, "ms");
    // Frames of the five reloads pooled, so the p99 rests on more samples: 5 runs of 30 frames
    // give 150 values, and Quantile takes index 148, the second largest.
    FrameTimes all;
    for (const ReloadRun& r : runs) all.ms.insert(all.ms.end(), r.frameMs.begin(), r.frameMs.end());
    PrintFrameFigure("reload frame, all reloads", all);
    PrintFigure("game start to the menu (first load, loader reads files)", start.workMs, "ms");
    PrintFigure("game start frames", static_cast<double>(start.frameMs.size()));
    // max_element is dereferenced directly, so the run must hold at least one frame.
    PrintFigure("game start worst frame", *std::max_element(start.frameMs.begin(), start.frameMs.end()), "ms");
}

// The game started again: the walkable tiles come from the file the run
// before left next to the store instead of being baked.
void SecondRunFigures() {
    // The process id in the name keeps benchmarks running side by side off each other's file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("inkfield-bench-" + std::to_string(::getpid()) + ".cache")).string();
    // A leftover file would spare the first run its baking.
    std::filesystem::remove(file);
    {
        // The scope matters: the destructor unbinds Prefs, so the first scenario must be gone
        // before the second binds its own store. The file is set before Load on both, as the load
        // is what uses it.
        ReloadScenario first(29);
        first.navigation().SetBakedTilesFile(file);
        first.Load();
    }
    ReloadScenario second(29);
    second.navigation().SetBakedTilesFile(file);
    const ReloadRun start = second.Load();
    std::filesystem::remove(file);
    if (!start.reachedMenu) std::printf("second run: the start DID NOT reach the menu\n");
    PrintFigure("game start to the menu, walkable tiles from the run before", start.workMs, "ms");
    PrintFigure("game start worst frame, walkable tiles from the run before",
                *std::max_element(start.frameMs.begin(), start.frameMs.end()), "ms");
}

// The figures: the start-up cost, and how much a pooled unit saves.
void Figures() {
    ReloadFigures();
    SecondRunFigures();
    Log::SetLevel(Log::Level::Warn);
    double best = 1e9;
    // The least of three, since outside interruptions can only add time. Each call tears down its
    // own Env, so none is alive when the one below is made.
    for (int i = 0; i < 3; ++i) best = std::min(best, StartToLevelSpawned(29));
    PrintFigure("scene_start_to_level_spawned_largest_ms", best, "ms");

    Env env;
    LoadResult r = env.catalogue->LoadNow(AssetReference(env.index.units[0]), "unit");
    Scene& scene = env.engine.scene();
    const int n = 2000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        GameObject* o = env.catalogue->Instantiate(*r.result, scene, {0, 0, 30}, Quat::identity);
        Destroy(*o);
        scene.FlushDestroyed();
    }
    auto t1 = std::chrono::steady_clock::now();
    // Setting up the pool and its preload falls between t1 and t2, outside both measurements.
    GameObject& holder = scene.CreateGameObject("pool");
    holder.SetActive(false);
    auto& pool = holder.AddComponent<ObjectPool>();
    pool.preload = 1;
    pool.SetTemplate(r.result, *env.catalogue);
    holder.SetActive(true);
    auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) pool.Despawn(*pool.Spawn({1, 0, 30}, Quat::identity));
    auto t3 = std::chrono::steady_clock::now();
    const double build = std::chrono::duration<double, std::micro>(t1 - t0).count() / n;
    const double pooled = std::chrono::duration<double, std::micro>(t3 - t2).count() / n;
    PrintFigure("shield_man_instantiate_destroy_us", build, "us");
    PrintFigure("shield_man_pool_spawn_despawn_us", pooled, "us");
    // Above 1 the pool is cheaper: 200 us built against 5 us pooled prints 40.
    PrintFigure("instantiate_over_pool_ratio", build / pooled);
}
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Runs whatever benchmark filter was given, so the figures are printed even when no benchmark
    // matches.
    Figures();
    benchmark::Shutdown();
    return 0;
}

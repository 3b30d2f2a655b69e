/*
 * Measures the engine's core costs: a frame over many components, resuming coroutines, and writing
 * and reading the key-value store. The frame benchmark and FrameCost fill their scenes through the
 * same Populate, so they time the same kind of load. After the registered benchmarks, main
 * compares two FrameCost runs to show what idle components add.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "common/Figure.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/store/PersistentStore.h"

namespace {
// Has no Update of its own, unlike Ticking, whose counter goes through DoNotOptimize so that the
// work is not compiled away.
struct Idle : Component {};
struct Ticking : Component {
    int n = 0;
    void Update() override { benchmark::DoNotOptimize(++n); }
};

// total components, of which every `everyNth` has an Update.
void Populate(Engine& e, int total, int everyNth) {
    // Objects carry ten components each, so total rounds up to a multiple of ten: 25 makes 30.
    // With 10000 and 100, the indices 0, 100, up to 9900 tick, 100 in all; an everyNth of 0 makes
    // none tick.
    for (int i = 0; i < total; i += 10) {
        GameObject& go = e.scene().CreateGameObject("u");
        for (int k = 0; k < 10; ++k) {
            if (everyNth > 0 && (i + k) % everyNth == 0)
                go.AddComponent<Ticking>();
            else
                go.AddComponent<Idle>();
        }
    }
}

double FrameCost(int total, int everyNth) {
    Time::Reset();
    Engine e;
    Populate(e, total, everyNth);
    // Warm-up frames, which keep first-frame work out of the mean.
    for (int i = 0; i < 10; ++i) e.Frame(1.f / 60.f);
    const int frames = 2000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) e.Frame(1.f / 60.f);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
}

void BM_Frame_10000Components_1PercentUpdate(benchmark::State& s) {
    Time::Reset();
    Engine e;
    Populate(e, 10000, 100);
    for (auto _ : s) e.Frame(1.f / 60.f);
}
BENCHMARK(BM_Frame_10000Components_1PercentUpdate);

struct Resumer : Component {
    long resumed = 0;
    Coroutine Loop() {
        // Never finishes by itself, so each routine is there to resume on every measured frame.
        for (;;) {
            co_await NextFrame{};
            ++resumed;
        }
    }
};

void BM_CoroutineResume_1000Routines(benchmark::State& s) {
    Time::Reset();
    Engine e;
    auto& r = e.scene().CreateGameObject("r").AddComponent<Resumer>();
    for (int i = 0; i < 1000; ++i) r.StartCoroutine(r.Loop());
    for (auto _ : s) e.Frame(1.f / 60.f);
    // The 1000 routines share one counter, so the reported rate is resumes per second, not frames.
    s.SetItemsProcessed(r.resumed);
}
BENCHMARK(BM_CoroutineResume_1000Routines);

std::string StorePath() {
    auto p = std::filesystem::temp_directory_path() / ("inkbench-" + std::to_string(getpid()) + ".db");
    // Leftovers under the same process id are removed with their side files, so the store starts
    // empty.
    std::filesystem::remove(p);
    std::filesystem::remove(p.string() + "-wal");
    std::filesystem::remove(p.string() + "-shm");
    return p.string();
}

void BM_StoreWriteDurable(benchmark::State& s) {
    const std::string path = StorePath();
    PersistentStore store;
    store.Open(path);
    int i = 0;
    // A new value each time, so that no write repeats what is already stored.
    for (auto _ : s) store.SetInt("VIRTUAL_CURRENCY", ++i);
    store.Close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_StoreWriteDurable);

void BM_StoreRead(benchmark::State& s) {
    PersistentStore store;
    for (int i = 0; i < 100; ++i) store.SetInt("item_" + std::to_string(i), i);
    // Built outside the loop to keep string construction off the clock.
    const std::string key = "item_42";
    for (auto _ : s) benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(BM_StoreRead);
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Idle components must cost close to nothing: same number of Update receivers (100),
    // once alone and once among 9,900 idle components.
    const double with100 = FrameCost(100, 1);
    const double with10000 = FrameCost(10000, 100);
    PrintFigure("frame cost, 100 updating components alone", with100, "us");
    PrintFigure("frame cost, the same 100 among 10,000 components", with10000, "us");
    // Both runs tick 100 components, so what exceeds 1 is the price of the 9,900 idle ones: 6 us
    // against 5 us prints 1.2.
    PrintFigure("ratio 10,000 components (1% updating) / 100 components", with10000 / with100, "x");
    benchmark::Shutdown();
}

// Soak: plays many consecutive levels in one process, each from a scene
// reload with the level advancing and a drawing of generated strokes fed
// through the game's input, then the battle to its end. A watchdog ends the
// run when no frame completes for --hang seconds. Prints one line every
// --every levels, the resident memory at two levels and a summary; exits 1 on
// any error (a hang, a level that never loads, growth past --max-growth of
// resident memory, measured after the allocator returns its free memory, or
// of the heap in use).
//   soak --levels 500 --measure-from 50
#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <malloc.h>
#include <unistd.h>

#include "BattleSimulator.h"
#include "platform/core/Log.h"

namespace {
// Resident memory of this process in MiB.
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Heap in use (what the game holds, without memory the allocator keeps free), in MiB.
double HeapMiB() {
    const struct mallinfo2 m = ::mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Resident memory once the allocator has handed back the free memory it
// keeps: the high-water mark of one crowded battle is not growth.
double SettledResidentMiB() {
    ::malloc_trim(0);
    return ResidentMiB();
}

double Growth(double from, double to) { return from > 0 ? 100.0 * (to - from) / from : 0.0; }

// A drawing a player might make: one to four strokes of unlocked types across the drawing area.
Simulate::Strategy Strokes(int level, std::mt19937& rng) {
    const auto types = Simulate::UnlockedAt(level);
    std::uniform_int_distribution<int> count(1, 4), pick(0, static_cast<int>(types.size()) - 1);
    std::uniform_real_distribution<float> x(-9.f, 9.f), z(-40.f, -13.f), len(2.f, 14.f);
    Simulate::Strategy s;
    s.kind = Simulate::Strategy::Kind::File;
    s.name = "generated";
    for (int i = 0, n = count(rng); i < n; ++i) {
        Simulate::Stroke k;
        k.type = types[static_cast<size_t>(pick(rng))];
        k.x1 = x(rng);
        k.z1 = z(rng);
        k.x2 = std::clamp(k.x1 + (rng() % 2 ? len(rng) : -len(rng)), -9.f, 9.f);
        k.z2 = std::clamp(k.z1 + len(rng) * 0.3f, -44.f, -13.f);
        s.strokes.push_back(k);
    }
    return s;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Inkfield soak: consecutive headless levels"};
    int levels = 500, measureFrom = 50, every = 50;
    unsigned seed = 1;
    float timeLimit = 120.f, hangSeconds = 20.f, maxGrowth = 5.f;
    std::string content = INKFIELD_CONTENT_DIR;
    app.add_option("--levels", levels, "Levels to play")->check(CLI::Range(1, 100000));
    app.add_option("--measure-from", measureFrom, "Level after which memory is first measured")->check(CLI::Range(1, 100000));
    app.add_option("--every", every, "A progress line every N levels")->check(CLI::Range(1, 100000));
    app.add_option("--seed", seed, "Seed of the strokes and the battles");
    app.add_option("--time-limit", timeLimit, "Game seconds after which a battle is given up")->check(CLI::Range(1.f, 600.f));
    app.add_option("--hang", hangSeconds, "Seconds without a frame that count as a hang")->check(CLI::Range(1.f, 3600.f));
    app.add_option("--max-growth", maxGrowth, "Allowed growth of resident memory in %; negative: not checked");
    app.add_option("--content", content, "Folder of the authored content")->check(CLI::ExistingDirectory);
    CLI11_PARSE(app, argc, argv);
    measureFrom = std::min(measureFrom, levels);

    Log::SetLevel(Log::Level::Error);
    Simulate::Simulator sim(content);
    std::atomic<long> frames{0};
    sim.onFrame = [&frames] { frames.fetch_add(1, std::memory_order_relaxed); };

    // The watchdog: a frame that never ends is a hang, reported and ended here.
    std::atomic<bool> done{false};
    std::atomic<int> current{0};
    std::thread watchdog([&] {
        long last = -1;
        auto since = std::chrono::steady_clock::now();
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const long now = frames.load(std::memory_order_relaxed);
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::duration<float>(hangSeconds)) {
                std::fprintf(stderr, "soak: error: no frame for %.0f s at level %d; a hang\n", hangSeconds, current.load());
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    });

    std::mt19937 rng(seed);
    int errors = 0, wins = 0, battles = 0;
    double rssAtMeasure = 0, heapAtMeasure = 0, rssPeak = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int level = 0; level < levels; ++level) {
        current = level;
        const Simulate::Outcome o = sim.Play(level, Strokes(level, rng), seed + static_cast<unsigned>(level), timeLimit);
        if (o.how == "no battle" && o.drawn == 0 && o.opponents == 0) {
            // The level never loaded, or the drawing never became ready.
            std::fprintf(stderr, "soak: error: level %d (%s) did not load\n", level, sim.levelName(level % sim.levelCount()).c_str());
            ++errors;
        }
        battles += o.drawn > 0;
        wins += o.won;
        rssPeak = std::max(rssPeak, ResidentMiB());
        if (level + 1 == measureFrom) {
            rssAtMeasure = SettledResidentMiB();
            heapAtMeasure = HeapMiB();
        }
        if ((level + 1) % every == 0)
            std::printf("soak: level %d: %s, %d drawn vs %d, %.0f s; resident %.1f MiB settled, heap %.1f MiB, %ld frames\n",
                        level + 1, o.won ? "won" : o.how.c_str(), o.drawn, o.opponents, o.seconds, SettledResidentMiB(),
                        HeapMiB(), frames.load());
        std::fflush(stdout);
    }
    done = true;
    watchdog.join();
    const double rssEnd = SettledResidentMiB(), heapEnd = HeapMiB();
    const double growth = Growth(rssAtMeasure, rssEnd), heapGrowth = Growth(heapAtMeasure, heapEnd);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& [what, g] : {std::pair{"resident memory", growth}, std::pair{"heap in use", heapGrowth}}) {
        if (maxGrowth < 0 || g <= maxGrowth) continue;
        std::fprintf(stderr, "soak: error: %s grew %.1f %% from level %d to %d (limit %.1f %%)\n", what, g, measureFrom,
                     levels, maxGrowth);
        ++errors;
    }
    std::printf("soak: %d levels in %.0f s, %d battles, %d won, %ld frames; resident %.1f MiB at level %d, %.1f MiB at "
                "level %d (%+.1f %%, settled), peak %.1f MiB; heap in use %.1f MiB, %.1f MiB (%+.1f %%); %d errors\n",
                levels, seconds, battles, wins, frames.load(), rssAtMeasure, measureFrom, rssEnd, levels, growth, rssPeak,
                heapAtMeasure, heapEnd, heapGrowth, errors);
    return errors ? 1 : 0;
}

// Battle simulator: plays authored levels headless and flat out with a drawing
// made by a strategy (or read from a file), for several seeds, and prints per
// level and strategy the win rate, the median and longest battle and the
// survivors.
//   simulate --all-levels                       every level, "unlocked" and "weak"
//   simulate --level 7 --strategy lines:Archer --seeds 10
//   simulate --level 0 --strategy file:strokes.txt
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BattleSimulator.h"
#include "platform/core/Log.h"

namespace {
// Takes a copy because sorting would reorder the caller's list. An even count averages the middle
// two, so {10, 20, 30, 60} gives 25; an empty list gives 0.
float Median(std::vector<float> v) {
    if (v.empty()) return 0.f;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5f * (v[n / 2 - 1] + v[n / 2]);
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Inkfield battle simulator"};
    std::vector<int> levels;
    bool all = false;
    std::vector<std::string> strategies;
    int seeds = 5;
    unsigned firstSeed = 1;
    float timeLimit = 180.f;
    std::string content = INKFIELD_CONTENT_DIR;
    bool markdown = false;
    app.add_option("--level", levels, "Level index to play (0 is the first authored level); repeatable")
        ->check(CLI::Range(0, 999));
    app.add_flag("--all-levels", all, "Play every authored level with the units unlocked at it");
    app.add_option("--strategy", strategies, "unlocked, weak, lines:TYPE or file:PATH; repeatable");
    app.add_option("--seeds", seeds, "Battles per level and strategy")->check(CLI::Range(1, 1000));
    app.add_option("--first-seed", firstSeed, "Seed of the first battle")->check(CLI::Range(1u, 1000000u));
    app.add_option("--time-limit", timeLimit, "Seconds of game time after which a battle is given up")
        ->check(CLI::Range(1.f, 600.f));
    app.add_option("--content", content, "Folder of the authored content")->check(CLI::ExistingDirectory);
    app.add_flag("--markdown", markdown, "Print the table as Markdown");
    // Returns from main by itself on --help or a bad option, so the code below sees only values
    // that passed the checks above.
    CLI11_PARSE(app, argc, argv);

    std::vector<Simulate::Strategy> plans;
    if (strategies.empty()) strategies = {"unlocked", "weak"};
    // Strategies are parsed, and stroke files read, before the simulator is built, so a mistake
    // ends the run with 2 before any content is loaded.
    for (const std::string& s : strategies) {
        Simulate::Strategy p;
        std::string error;
        if (!Simulate::Strategy::Parse(s, p, error)) {
            std::fprintf(stderr, "simulate: --strategy: %s\n", error.c_str());
            return 2;
        }
        plans.push_back(std::move(p));
    }
    // Set before the Simulator is built, so the level already applies while the content index
    // loads.
    Log::SetLevel(Log::Level::Error);
    Simulate::Simulator sim(content);
    if (sim.levelCount() == 0) {
        std::fprintf(stderr, "simulate: %s: no authored levels\n", content.c_str());
        return 1;
    }
    // Adds to the levels named with --level instead of replacing them, so --level 3 --all-levels
    // plays level 3 first and then again in its turn.
    if (all)
        for (int i = 0; i < sim.levelCount(); ++i) levels.push_back(i);
    if (levels.empty()) {
        std::fprintf(stderr, "simulate: name --level N or --all-levels\n");
        return 2;
    }
    // The option's own range of 0 to 999 is only a rough bound, as the real count is known once
    // the index is loaded. All levels are checked before the first battle, so a bad one cannot end
    // a long run halfway.
    for (int l : levels)
        if (l >= sim.levelCount()) {
            std::fprintf(stderr, "simulate: --level %d: there are %d authored levels (0 to %d)\n", l, sim.levelCount(),
                         sim.levelCount() - 1);
            return 2;
        }

    if (markdown) {
        std::printf("| level | strategy | units v enemy | wins | median s | longest s | survivors (median) | ends |\n");
        std::printf("|---|---|---|---|---|---|---|---|\n");
    } else {
        std::printf("%-10s %-16s %-9s %-9s %-8s %-8s %-9s %s\n", "level", "strategy", "units", "wins", "median", "longest",
                    "survivors", "ends");
    }
    // One row per level and strategy, printed after all its seeds have been played.
    for (int l : levels)
        for (const Simulate::Strategy& plan : plans) {
            int wins = 0, drawn = 0, opponents = 0;
            std::vector<float> times, survivors;
            std::string ends;
            for (int s = 0; s < seeds; ++s) {
                // Each row uses the same seeds, 1 to 5 by default, so strategies are compared on
                // equal terms and one battle can be repeated with --first-seed and --seeds 1.
                const Simulate::Outcome o = sim.Play(l, plan, firstSeed + static_cast<unsigned>(s), timeLimit);
                wins += o.won ? 1 : 0;
                times.push_back(o.seconds);
                survivors.push_back(static_cast<float>(o.survivors));
                // Overwritten by each battle, so the units column shows the numbers of the last
                // seed, while times and survivors are gathered over all of them.
                drawn = o.drawn;
                opponents = o.opponents;
                // Adds an ending only if its text is not in the list yet, in order of first
                // appearance, as in "destroyed, stalemate".
                if (ends.find(o.how) == std::string::npos) ends += (ends.empty() ? "" : ", ") + o.how;
            }
            // Dereferencing is valid because --seeds is at least 1, so times has an entry.
            const float longest = *std::max_element(times.begin(), times.end());
            const std::string name = sim.levelName(l);
            const std::string army = std::to_string(drawn) + " v " + std::to_string(opponents);
            const std::string winText = std::to_string(wins) + "/" + std::to_string(seeds);
            if (markdown)
                std::printf("| %d (%s) | %s | %s | %s | %.1f | %.1f | %.0f | %s |\n", l, name.c_str(), plan.name.c_str(),
                            army.c_str(), winText.c_str(), Median(times), longest, Median(survivors), ends.c_str());
            else
                std::printf("%-10s %-16s %-9s %-9s %-8.1f %-8.1f %-9.0f %s\n", name.c_str(), plan.name.c_str(), army.c_str(),
                            winText.c_str(), Median(times), longest, Median(survivors), ends.c_str());
            // Shows each row as soon as it is done, even when the output goes to a pipe or file,
            // where stdout is normally buffered in blocks.
            std::fflush(stdout);
        }
    return 0;
}

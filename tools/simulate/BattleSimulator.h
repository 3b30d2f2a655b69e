#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/UnitType.h"

class Engine;
class PersistentStore;

// Plays levels headless and flat out: a drawing made of finger strokes over
// the drawing area (fed through the game's own input, so the spawn grid,
// spacing and budgets apply), Go, and the battle to its end.
namespace Simulate {

struct Stroke {
    UnitType type = UnitType::Shield_Man;
    float x1 = 0, z1 = 0, x2 = 0, z2 = 0;  // world ground points
};

// What to draw, decided once the level's budgets are known.
struct Strategy {
    enum class Kind {
        Lines,     // every unit of one type, in lines across the front
        Unlocked,  // each unlocked type in turn, lines until the total ink is used
        Weak,      // a single unit of the weakest unlocked type
        File,      // strokes read from a file
    } kind = Kind::Unlocked;
    UnitType type = UnitType::Shield_Man;  // Lines
    std::vector<Stroke> strokes;           // File
    std::string name;

    // "unlocked", "weak", "lines:Archer" or "file:PATH"; false with error set otherwise.
    static bool Parse(const std::string& text, Strategy& out, std::string& error);
};

struct Outcome {
    bool won = false;
    std::string how;     // destroyed, stalemate, time limit, no battle
    float seconds = 0;   // game time from Go to the end
    int drawn = 0;       // player units at Go
    int survivors = 0;   // player units alive at the end
    int opponents = 0;   // opponent units at Go
    int opponentsLeft = 0;
};

// Progress units a player who won every level before has at this index
// (Shield_Man, then one more every third level up to the spearman).
std::vector<UnitType> UnlockedAt(int levelIndex);

class Simulator {
public:
    explicit Simulator(const std::string& contentDir);
    ~Simulator();
    int levelCount() const;
    std::string levelName(int index) const;
    // Plays one battle of the level at that index with the strategy and seed.
    Outcome Play(int levelIndex, const Strategy& strategy, std::uint32_t seed, float timeLimit = 180.f);
    // Called after every frame (a soak's watchdog).
    std::function<void()> onFrame;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Strokes from a file: one per line, "TYPE X1 Z1 X2 Z2" ('#' comments);
// errors name the file and the line.
bool LoadStrokes(const std::string& path, std::vector<Stroke>& out, std::string& error);

}  // namespace Simulate

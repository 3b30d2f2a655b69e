#pragma once
#include <cstdint>
#include <random>

// The one random generator of the game; seeded once so runs are repeatable.
class Random {
public:
    static void InitState(std::uint32_t seed);
    static std::uint32_t seed() { return s_seed; }
    // Float in [min, max], both ends included.
    static float Range(float min, float max);
    // Int in [min, max), upper end excluded; returns min when max <= min.
    static int Range(int min, int max);
    // Float in [0, 1].
    static float value() { return Range(0.f, 1.f); }
    static std::mt19937& generator() { return s_gen; }

private:
    static inline std::uint32_t s_seed = 1;
    static inline std::mt19937 s_gen{1};
};

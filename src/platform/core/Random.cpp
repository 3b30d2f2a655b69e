#include "platform/core/Random.h"

void Random::InitState(std::uint32_t seed) {
    s_seed = seed;
    s_gen.seed(seed);
}

float Random::Range(float min, float max) {
    // Divide by the generator's maximum so that both ends can come out.
    const double u = static_cast<double>(s_gen() - std::mt19937::min()) /
                     static_cast<double>(std::mt19937::max() - std::mt19937::min());
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(s_gen));
}

/*
 * Maps linear progress to eased progress with closed formulas that hold no state; the bounce
 * helper serves both halves of InOutBounce.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace {
// Four parabolas of equal width factor, joined where they reach 1: at t = 2/d the second gives
// 0.25 + 0.75 = 1, where the third starts.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
        // At t = 1 this gives only 0.999, so the return above makes the end exact.
        case Ease::OutExpo: return 1.f - std::pow(2.f, -10.f * t);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1.f;
            const float u = t - 1.f;
            return 1.f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutBounce:
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f : (1.f + OutBounce(2.f * t - 1.f)) * 0.5f;
    }
    return t;
}

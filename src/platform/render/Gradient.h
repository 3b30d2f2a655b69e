#pragma once
#include <vector>

#include "platform/core/Math.h"

// Colour over a 0..1 parameter: colour keys and alpha keys, blended linearly
// (trails over their lifetime, particles over theirs).
class Gradient {
public:
    struct ColorKey {
        Color color;
        float time;
    };
    struct AlphaKey {
        float alpha;
        float time;
    };

    Gradient() = default;
    // Two-colour gradient, alpha taken from the colours.
    Gradient(const Color& start, const Color& end);
    // Keys need not be sorted; times are clamped to 0..1.
    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    const std::vector<ColorKey>& colorKeys() const { return m_colorKeys; }
    const std::vector<AlphaKey>& alphaKeys() const { return m_alphaKeys; }

    Color Evaluate(float t) const;

private:
    std::vector<ColorKey> m_colorKeys{{Color(1, 1, 1, 1), 0.f}, {Color(1, 1, 1, 1), 1.f}};
    std::vector<AlphaKey> m_alphaKeys{{1.f, 0.f}, {1.f, 1.f}};
};

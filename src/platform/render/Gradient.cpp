/*
 * Keeps colour and alpha as two separate key lists, sorted when set, so that Evaluate() can sample
 * each with a simple forward scan.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

Gradient::Gradient(const Color& start, const Color& end) {
    SetKeys({{start, 0.f}, {end, 1.f}}, {{start.a, 0.f}, {end.a, 1.f}});
}

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    for (auto& k : colorKeys) k.time = Mathf::Clamp01(k.time);
    for (auto& k : alphaKeys) k.time = Mathf::Clamp01(k.time);
    // A stable sort keeps keys of equal time in the order given, which allows a hard step: the
    // first applies at that time, the last just after it.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    // Sample() reads the first and last key unconditionally, so neither list may be empty.
    if (colorKeys.empty()) colorKeys.push_back({Color(1, 1, 1, 1), 0.f});
    if (alphaKeys.empty()) alphaKeys.push_back({1.f, 0.f});
    m_colorKeys = std::move(colorKeys);
    m_alphaKeys = std::move(alphaKeys);
}

namespace {
template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float t, Get get) {
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // Between keys at 0.2 and 0.6, t = 0.3 gives f = 0.25.
            const float f = span > 0.f ? (t - keys[i - 1].time) / span : 1.f;
            auto a = get(keys[i - 1]);
            auto b = get(keys[i]);
            return a + (b - a) * f;
        }
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    const Vector3 rgb = Sample(m_colorKeys, t, [](const ColorKey& k) { return Vector3(k.color.r, k.color.g, k.color.b); });
    const float a = Sample(m_alphaKeys, t, [](const AlphaKey& k) { return k.alpha; });
    return {rgb.x, rgb.y, rgb.z, a};
}

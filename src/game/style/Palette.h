#pragma once
#include "platform/core/Math.h"

// The game's one palette, shared by the battlefield (unit, wall and
// environment builders) and the screens (2D UI), so a side's blue on a unit
// card is the blue the unit wears. Colours are sRGB, as authored.
//
// The sides are blue against a warm red: far apart in hue and still distinct
// under the common colour-vision deficiencies. Both are dark enough to stand
// 3:1 in luminance off every day ground (the grounds are the environments'
// content); at night the moonlight and the rim light lift them off the
// near-black ground.
namespace Palette {
constexpr Color Hex(unsigned rgb, float a = 1.f) {
    return Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
                 static_cast<float>(rgb & 0xFF) / 255.f, a);
}

// Sides: the body colour, a lighter tint (banners, UI chips) and a dark trim.
inline constexpr Color kSelf = Hex(0x2458c8);
inline constexpr Color kSelfLight = Hex(0x5d8cf0);
inline constexpr Color kSelfDark = Hex(0x173a8a);
inline constexpr Color kOpponent = Hex(0xb8281c);
inline constexpr Color kOpponentLight = Hex(0xe8583c);
inline constexpr Color kOpponentDark = Hex(0x7a1a12);

// Materials of the battlefield.
inline constexpr Color kSkin = Hex(0xf0c8a0);
inline constexpr Color kStone = Hex(0xb4ada0);
inline constexpr Color kStoneDark = Hex(0x8c867a);
inline constexpr Color kWood = Hex(0x9a6434);
inline constexpr Color kWoodDark = Hex(0x6a4222);
inline constexpr Color kIron = Hex(0xb8c0c8);
inline constexpr Color kGold = Hex(0xf2c230);
inline constexpr Color kFlame = Hex(0xffb040);

// Screens: the accent of the one main action, neutral secondary buttons,
// panels that carry text over the scene, and the text on them (4.5:1 or more).
inline constexpr Color kAccent = Hex(0xffb21e);
inline constexpr Color kAccentDark = Hex(0xc77a00);
inline constexpr Color kNeutral = Hex(0x4a5a78);
inline constexpr Color kPanel = Hex(0x1e2638, 0.88f);
inline constexpr Color kTextLight = Hex(0xffffff);
inline constexpr Color kTextDark = Hex(0x1e2638);
inline constexpr Color kGood = Hex(0x46b450);
inline constexpr Color kBad = Hex(0xd84030);

// WCAG relative luminance and contrast ratio, for the readability checks.
inline float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
inline float Luminance(const Color& c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
inline float Contrast(const Color& a, const Color& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
// Hue in degrees [0, 360).
inline float Hue(const Color& c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    if (d <= 0.f) return 0.f;
    float h = mx == c.r ? std::fmod((c.g - c.b) / d, 6.f) : mx == c.g ? (c.b - c.r) / d + 2.f : (c.r - c.g) / d + 4.f;
    h *= 60.f;
    return h < 0.f ? h + 360.f : h;
}
}  // namespace Palette

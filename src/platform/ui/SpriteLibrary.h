#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Sprite.h"

// Procedural sprites drawn into textures at start-up (no image files): white
// shapes meant to be tinted by the Image colour. Each is made once and shared.
class SpriteLibrary {
public:
    // A rounded rectangle, nine-sliced so its corners keep their radius
    // (radius in canvas units at any size).
    SpritePtr RoundedRect(int radius = 24);
    SpritePtr Circle();
    SpritePtr Ring(float thicknessFraction = 0.15f);
    // Icons: play, pause, undo, clear, home, coin, star, lock, fast_forward,
    // camera, gear, check, close, plus, sound_on, sound_off, vibration, shop,
    // video, gift, arrow_left, arrow_right, heart, sword, bow, shield, ink,
    // and the environments: meadow, desert, snow, night.
    // An unknown name gives a visible placeholder and one warning.
    SpritePtr Icon(const std::string& name);
    static const std::vector<std::string>& IconNames();

    static constexpr int kIconSize = 96;

private:
    std::map<std::string, SpritePtr> m_cache;
    std::vector<std::string> m_warned;
};

#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Sprite.h"

class UIMenu;

// Draws the menu's pictures of the environments from their own models: each
// environment is built for a moment far from the battlefield, under its own
// light and sky, seen from above its field by a camera, and put away again.
// It runs once the scene's own environment has loaded (under the loading
// cover) for the pictures the run does not have yet, then the menu shows
// them in place of its glyphs.
class EnvironmentIcons : public Component {
public:
    Ref<UIMenu> menu;

    static std::string Key(int environment) { return "env:" + std::to_string(environment); }

    void OnEnable() override;
    // Draws what is missing; how many environments have a picture.
    int DrawAll();

private:
    SpritePtr Draw(int environment);
};

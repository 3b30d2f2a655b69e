#pragma once
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Sprite.h"

class Camera;

// Pictures of the game's own models for the screens (the deploy buttons'
// units, the next unit of the result screen, the menu's environments): a
// camera draws the model once into a texture, the pixels become a sprite,
// and the sprite is kept for the whole run, so a scene reload draws nothing
// again. Without a GPU there are no pictures and the screens keep their
// placeholders.
class ModelIcons : public Component {
public:
    static ModelIcons* Instance() { return s_instance.get(); }
    // Sides of a unit's and of an environment's square picture, in pixels.
    static constexpr int kUnitSize = 192;
    static constexpr int kEnvironmentSize = 192;

    struct Shot {
        bool clear = true;   // over the camera's background, else transparent where nothing is drawn
        bool round = false;  // cut to a disc (a round badge)
    };

    void Awake() override;
    void OnDestroy() override;

    // The picture kept under key, or null.
    SpritePtr Find(const std::string& key) const;
    // Draws what `camera` sees into a w x h picture and keeps it under key;
    // null without a GPU.
    SpritePtr Capture(const std::string& key, Camera& camera, int w, int h, Shot shot);
    std::size_t count() const { return m_icons.size(); }

private:
    static inline Ref<ModelIcons> s_instance;
    std::map<std::string, SpritePtr> m_icons;
};

#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UIRect.h"

class Button;
class Image;
class RectTransform;
class Scene;
class SpriteLibrary;
class Text;
class Transform;

// The game's palette: bright faces with a darker lip under them, white bold
// labels with a soft shadow, dark navy panels. One accent colour marks the
// main action of each screen.
namespace Palette {
inline constexpr Color accent{0.16f, 0.72f, 0.31f};      // Play, Go, Next: green
inline constexpr Color accentDark{0.08f, 0.48f, 0.19f};
inline constexpr Color action{1.00f, 0.62f, 0.10f};      // Retry, warm orange
inline constexpr Color actionDark{0.76f, 0.38f, 0.02f};
inline constexpr Color secondary{0.18f, 0.49f, 0.93f};   // Shop, Undo, Clear: blue
inline constexpr Color secondaryDark{0.08f, 0.28f, 0.62f};
inline constexpr Color video{0.58f, 0.27f, 0.92f};       // anything paid by a video: purple
inline constexpr Color videoDark{0.36f, 0.12f, 0.62f};
inline constexpr Color danger{0.88f, 0.22f, 0.22f};
inline constexpr Color dangerDark{0.58f, 0.10f, 0.10f};
inline constexpr Color neutral{0.93f, 0.95f, 0.98f};
inline constexpr Color neutralDark{0.62f, 0.68f, 0.78f};
inline constexpr Color panel{0.07f, 0.11f, 0.22f, 0.86f};
inline constexpr Color panelLight{1.f, 1.f, 1.f, 0.96f};
inline constexpr Color ink{0.11f, 0.15f, 0.25f};          // dark text on light faces
inline constexpr Color white{1.f, 1.f, 1.f};
inline constexpr Color shadow{0.f, 0.f, 0.f, 0.38f};
inline constexpr Color gold{1.00f, 0.80f, 0.18f};
inline constexpr Color goldDark{0.80f, 0.52f, 0.04f};
inline constexpr Color playerSide{0.22f, 0.52f, 0.98f};   // blue against orange, as the armies
inline constexpr Color enemySide{0.98f, 0.45f, 0.12f};
inline constexpr Color starOff{0.20f, 0.24f, 0.36f};
}  // namespace Palette

// Builds the widgets of the game's screens in one look. Without a UI system
// (headless tests) the pictures are plain colours and everything else holds.
class UIFactory {
public:
    struct ButtonLook {
        Color face = Palette::secondary;
        Color lip = Palette::secondaryDark;
        Color labelColor = Palette::white;
        std::string icon;   // SpriteLibrary icon name, or empty
        std::string label;  // short text, or empty
        int fontSize = 56;
        bool round = false;  // a circle instead of a rounded rectangle
    };
    struct ButtonParts {
        Button* button = nullptr;
        RectTransform* rect = nullptr;
        Image* face = nullptr;
        Image* icon = nullptr;
        Text* label = nullptr;
    };

    explicit UIFactory(Scene& scene);

    Scene& scene() const { return *m_scene; }
    SpriteLibrary* sprites() const { return m_sprites; }
    SpritePtr Icon(const std::string& name) const;
    SpritePtr Rounded(int radius = 36) const;
    SpritePtr Circle() const;

    // A plain element: anchored at `anchor` (min = max), pivot there too.
    RectTransform& Rect(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) const;
    // Stretched over the parent with insets (left, bottom, right, top).
    RectTransform& Stretch(const std::string& name, Transform& parent, Vector4 insets = Vector4(0.f)) const;
    Image& Panel(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color,
                 int radius = 36) const;
    Image& FullScreen(const std::string& name, Transform& parent, Color color) const;
    Image& Picture(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const std::string& icon, Color color) const;
    // A text with a shadow under it (the shadow follows the text's content).
    Text& Label(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                const std::string& text, int fontSize, Color color = Palette::white,
                TextAnchor align = TextAnchor::MiddleCenter, bool bold = true) const;
    // A chunky pressable button named `name` (the name scripts tap), with the
    // press animation.
    ButtonParts MakeButton(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                           const ButtonLook& look) const;

    static ButtonLook Accent(std::string icon, std::string label);
    static ButtonLook Secondary(std::string icon, std::string label);
    static ButtonLook Video(std::string icon, std::string label);
    static ButtonLook Action(std::string icon, std::string label);

private:
    Scene* m_scene;
    SpriteLibrary* m_sprites = nullptr;
};

#pragma once
#include <string>

#include "game/style/Palette.h"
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

// The screens' colours, from the game's one palette: the accent marks the
// main action of each screen (with dark text on it), neutral slate the
// secondary ones, purple whatever a video pays for.
namespace UIColors {
inline constexpr Color accent = Palette::kAccent;
inline constexpr Color accentDark = Palette::kAccentDark;
inline constexpr Color onAccent = Palette::kTextDark;
inline constexpr Color secondary = Palette::kNeutral;
inline constexpr Color secondaryDark = Palette::Hex(0x2c374c);
inline constexpr Color video = Palette::Hex(0x8a44e0);
inline constexpr Color videoDark = Palette::Hex(0x5a2598);
inline constexpr Color good = Palette::kGood;
inline constexpr Color goodDark = Palette::Hex(0x2c7a34);
inline constexpr Color danger = Palette::kBad;
inline constexpr Color dangerDark = Palette::Hex(0x8e2418);
inline constexpr Color neutral = Palette::Hex(0xf0f3f8);
inline constexpr Color neutralDark = Palette::Hex(0xa4aec0);
inline constexpr Color panel = Palette::kPanel;
inline constexpr Color panelLight = Palette::Hex(0xffffff, 0.97f);
inline constexpr Color ink = Palette::kTextDark;
inline constexpr Color white = Palette::kTextLight;
inline constexpr Color shadow{0.f, 0.f, 0.f, 0.38f};
inline constexpr Color gold = Palette::kGold;
inline constexpr Color goldDark = Palette::Hex(0xb8860e);
inline constexpr Color playerSide = Palette::kSelfLight;
inline constexpr Color enemySide = Palette::kOpponentLight;
inline constexpr Color starOff = Palette::Hex(0x3a4660);
}  // namespace UIColors

// Builds the widgets of the game's screens in one look. Without a UI system
// (headless tests) the pictures are plain colours and everything else holds.
class UIFactory {
public:
    struct ButtonLook {
        Color face = UIColors::secondary;
        Color lip = UIColors::secondaryDark;
        Color labelColor = UIColors::white;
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
                const std::string& text, int fontSize, Color color = UIColors::white,
                TextAnchor align = TextAnchor::MiddleCenter, bool bold = true) const;
    // A chunky pressable button named `name` (the name scripts tap), with the
    // press animation.
    ButtonParts MakeButton(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                           const ButtonLook& look) const;

    static ButtonLook Accent(std::string icon, std::string label);
    static ButtonLook Secondary(std::string icon, std::string label);
    static ButtonLook Video(std::string icon, std::string label);

private:
    Scene* m_scene;
    SpriteLibrary* m_sprites = nullptr;
};

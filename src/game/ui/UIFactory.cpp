/*
 * Builds the widgets in code: Rect and Stretch create placed elements, Panel, FullScreen, Picture
 * and Label add a graphic to them, and MakeButton assembles a lip, a face and an optional icon and
 * label. The ButtonLook presets only fill in the colours and texts that MakeButton reads. Sprites
 * come from the library found once in the constructor; without it the sprite getters return null
 * and the widgets are built all the same.
 */
#include "game/ui/UIFactory.h"

#include "game/ui/ButtonAnimation.h"
#include "game/ui/TextShadow.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

// The library pointer is borrowed from the UI system, so the factory must not be used after that
// system is gone.
UIFactory::UIFactory(Scene& scene) : m_scene(&scene) {
    if (Engine* e = scene.engine())
        if (UISystem* ui = e->GetSystem<UISystem>()) m_sprites = &ui->sprites();
}

SpritePtr UIFactory::Icon(const std::string& name) const {
    return m_sprites && !name.empty() ? m_sprites->Icon(name) : nullptr;
}
SpritePtr UIFactory::Rounded(int radius) const { return m_sprites ? m_sprites->RoundedRect(radius) : nullptr; }
SpritePtr UIFactory::Circle() const { return m_sprites ? m_sprites->Circle() : nullptr; }

// Anchor and pivot are the same point, so pos runs from that point of the parent to the same point
// of the element: anchor (1, 1) with pos (-20, -20) leaves the top right corner 20 units inside
// the parent's.
RectTransform& UIFactory::Rect(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos,
                               Vector2 size) const {
    RectTransform& rt = RectTransform::Create(*m_scene, name, &parent);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    return rt;
}

RectTransform& UIFactory::Stretch(const std::string& name, Transform& parent, Vector4 insets) const {
    RectTransform& rt = RectTransform::Create(*m_scene, name, &parent);
    rt.Stretch(insets.x, insets.y, insets.z, insets.w);
    return rt;
}

Image& UIFactory::Panel(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                        Color color, int radius) const {
    Image& img = Rect(name, parent, anchor, pos, size).gameObject().AddComponent<Image>();
    img.color = color;
    // A radius of 0 leaves the image without a sprite, a plain rectangle. Slicing keeps the
    // corners in shape at any size.
    if (radius > 0) {
        img.sprite = Rounded(radius);
        img.type = Image::Type::Sliced;
    }
    return img;
}

Image& UIFactory::FullScreen(const std::string& name, Transform& parent, Color color) const {
    Image& img = Stretch(name, parent).gameObject().AddComponent<Image>();
    img.color = color;
    return img;
}

Image& UIFactory::Picture(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                          const std::string& icon, Color color) const {
    Image& img = Rect(name, parent, anchor, pos, size).gameObject().AddComponent<Image>();
    img.sprite = Icon(icon);
    img.preserveAspect = true;
    img.color = color;
    // Lets taps through to what lies beneath, such as the button an icon belongs to.
    img.raycastTarget = false;
    return img;
}

// The light test weighs the channels by perceived brightness: white gives 1 and gets a shadow,
// pure green gives 0.7152 and gets one, pure red gives 0.2126 and gets none.
Text& UIFactory::Label(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       const std::string& text, int fontSize, Color color, TextAnchor align, bool bold) const {
    // Light text gets a shadow to hold over the 3D scene; dark text sits on
    // light panels, where a shadow would only blur it. The shadow goes first
    // so it draws under the text.
    const bool shadowed = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b > 0.4f;
    RectTransform* shadowRect =
        shadowed ? &Rect(name + "Shadow", parent, anchor, pos + Vector2(0.f, -4.f), size) : nullptr;
    Text& t = Rect(name, parent, anchor, pos, size).gameObject().AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = align;
    t.fontStyle = bold ? FontStyle::Bold : FontStyle::Regular;
    // The given size is the upper limit and text too long for its box shrinks to half of it, but
    // not below 10: 56 may shrink to 28, 16 only to 10.
    t.resizeTextForBestFit = true;
    t.resizeTextMaxSize = fontSize;
    t.resizeTextMinSize = std::max(10, fontSize / 2);
    if (!shadowRect) return t;
    // The shadow's rect was created earlier for the drawing order; its text is added now that the
    // source to follow is complete.
    Text& s = shadowRect->gameObject().AddComponent<Text>();
    auto& sync = shadowRect->gameObject().AddComponent<TextShadow>();
    s.color = UIColors::shadow;
    sync.source = Ref<Text>(&t);
    sync.Sync();
    return t;
}

// In the returned parts, icon and label stay null when the look has none. With both, a wide face
// puts them side by side and any other face stacks them.
UIFactory::ButtonParts UIFactory::MakeButton(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos,
                                             Vector2 size, const ButtonLook& look) const {
    ButtonParts parts;
    // The lip: the button's own rect, a darker shape the face sits on.
    Image& lip = Rect(name, parent, anchor, pos, size).gameObject().AddComponent<Image>();
    lip.color = look.lip;
    // The corner radius is 30% of the height, capped at 48: a height of 100 gives 30, a height of
    // 200 gives 48 instead of 60.
    lip.sprite = look.round ? Circle() : Rounded(std::min(48, static_cast<int>(size.y * 0.3f)));
    lip.type = look.round ? Image::Type::Simple : Image::Type::Sliced;
    GameObject& go = lip.gameObject();
    parts.rect = go.GetComponent<RectTransform>();

    // The strip of lip left visible under the face is 7% of the height, at least 8: 14 for a
    // height of 200, 8 for 100.
    const float lipHeight = std::max(8.f, size.y * 0.07f);
    RectTransform& faceRect = Stretch("Face", go.transform(), Vector4(0.f, lipHeight, 0.f, 0.f));
    Image& face = faceRect.gameObject().AddComponent<Image>();
    face.color = look.face;
    face.sprite = lip.sprite;
    face.type = lip.type;
    // Taps go to the lip, whose object carries the Button, so the strip below the face can be
    // pressed too.
    face.raycastTarget = false;
    parts.face = &face;

    const Vector2 faceSize = size - Vector2(0.f, lipHeight);
    const bool both = !look.icon.empty() && !look.label.empty();
    // A 400 by 200 button has a face of 400 by 186, and 400 is more than 186 * 1.6 = 297.6, so it
    // counts as wide.
    const bool wide = faceSize.x > faceSize.y * 1.6f;
    if (!look.icon.empty()) {
        const float s = both ? (wide ? faceSize.y * 0.55f : faceSize.y * 0.42f) : faceSize.y * 0.58f;
        Vector2 at{0.f, 0.f};
        Vector2 a{0.5f, 0.5f};
        if (both && wide) {
            a = {0.f, 0.5f};
            at = {faceSize.y * 0.28f, 0.f};
        } else if (both) {
            a = {0.5f, 1.f};
            at = {0.f, -faceSize.y * 0.1f};
        }
        parts.icon = &Picture("Icon", faceRect.transform(), a, at, Vector2(s), look.icon, look.labelColor);
    }
    if (!look.label.empty()) {
        Vector2 a{0.5f, 0.5f};
        Vector2 at{0.f, 0.f};
        Vector2 box = faceSize - Vector2(24.f, 12.f);
        if (both && wide) {
            // Left margin, icon width and a gap of 8, matching the icon placed above. For a 400 by
            // 186 face that is about 162, which leaves the label about 214. Change these factors
            // together with the icon's.
            const float iconSpace = faceSize.y * 0.28f + faceSize.y * 0.55f + 8.f;
            a = {1.f, 0.5f};
            at = {-16.f, 0.f};
            box = {faceSize.x - iconSpace - 24.f, faceSize.y - 12.f};
        } else if (both) {
            // Stacked, the icon takes 10% to 52% of the face height from the top and the label 6%
            // to 42% from the bottom, so they do not overlap.
            a = {0.5f, 0.f};
            at = {0.f, faceSize.y * 0.06f};
            box = {faceSize.x - 16.f, faceSize.y * 0.36f};
        }
        parts.label = &Label("Label", faceRect.transform(), a, at, box, look.label, look.fontSize, look.labelColor);
    }
    Button& b = go.AddComponent<Button>();
    // State colours tint the face only; the lip keeps its own colour.
    b.targetGraphic = Ref<Graphic>(&face);
    b.disabledColor = {0.62f, 0.62f, 0.66f, 0.75f};
    go.AddComponent<ButtonAnimation>();
    parts.button = &b;
    return parts;
}

// The one preset that raises the font size, to 84; the others keep ButtonLook's 56.
UIFactory::ButtonLook UIFactory::Accent(std::string icon, std::string label) {
    ButtonLook l;
    l.face = UIColors::accent;
    l.lip = UIColors::accentDark;
    l.labelColor = UIColors::onAccent;
    l.icon = std::move(icon);
    l.label = std::move(label);
    l.fontSize = 84;
    return l;
}

UIFactory::ButtonLook UIFactory::Secondary(std::string icon, std::string label) {
    ButtonLook l;
    l.icon = std::move(icon);
    l.label = std::move(label);
    return l;
}

UIFactory::ButtonLook UIFactory::Video(std::string icon, std::string label) {
    ButtonLook l;
    l.face = UIColors::video;
    l.lip = UIColors::videoDark;
    l.icon = std::move(icon);
    l.label = std::move(label);
    return l;
}

#pragma once
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

class UIGeometry;

// What a Graphic needs to draw itself this frame.
struct UIDrawInfo {
    UIRect screenRect;     // window pixels, bottom-left origin
    Vector2 scale{1.f};    // pixels per canvas unit
    Color color;           // colour * tint * alpha of the canvas groups above
};

// Base of everything the UI draws (over its object's RectTransform; without
// one it covers its parent's rect). Drawn in hierarchy order (later siblings
// and children on top). raycastTarget makes it catch the pointer.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    void SetColor(const Color& c) { color = c; }
    const Color& GetColor() const { return color; }
    void SetAlpha(float a) { color.a = a; }
    float GetAlpha() const { return color.a; }
    // Multiplied onto color; buttons use it for their pressed/disabled states.
    void SetTint(const Color& c) { m_tint = c; }
    const Color& tint() const { return m_tint; }

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    virtual void Populate(UIGeometry& out, const UIDrawInfo& info) = 0;

private:
    Color m_tint{1, 1, 1, 1};
};

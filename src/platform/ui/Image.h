#pragma once
#include "platform/render/DrawList2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

// A sprite (or plain colour without one) over the element's rect: stretched
// (Simple), nine-sliced (Sliced), or partly drawn by fillAmount (Filled).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum Origin { OriginLeft = 0, OriginRight = 1, OriginBottom = 0, OriginTop = 1 };

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;  // Simple and Filled: fit the sprite's aspect inside the rect

    float fillAmount() const { return m_fill; }
    void SetFillAmount(float f) { m_fill = Mathf::Clamp01(f); }
    void SetSprite(SpritePtr s) { sprite = std::move(s); }

    void Populate(UIGeometry& out, const UIDrawInfo& info) override;

private:
    void PopulateSliced(UIGeometry& out, const UIDrawInfo& info, TextureId tex);
    void PopulateFilled(UIGeometry& out, const UIRect& r, const UVRect& uv, const Color& c, TextureId tex);

    float m_fill = 1.f;
};

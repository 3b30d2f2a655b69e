#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/UIRect.h"

class Canvas;
class Scene;
class Transform;

// Where a UI element sits inside its parent's rect, in canvas units (the
// canvas's reference resolution, y up). The anchors are fractions of the
// parent's rect; anchoredPosition is the pivot's offset from the anchor
// reference point; sizeDelta is the size beyond the anchors' span. The
// Transform's local scale scales the element (and its children) about its
// pivot, so scale tweens work on UI too. Rotation is not used by the UI.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.f, 0.f};
    Vector2 sizeDelta{100.f, 100.f};

    // A new UI object with a RectTransform under parent.
    static RectTransform& Create(Scene& scene, std::string name, Transform* parent);

    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    void SetAnchoredPosition(Vector2 p) { anchoredPosition = p; }
    void SetSizeDelta(Vector2 s) { sizeDelta = s; }
    void SetPivot(Vector2 p) { pivot = p; }
    // Stretches over the parent with these insets (canvas units).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Offsets of the rect's corners from their anchors.
    Vector2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 offsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1.f) - pivot); }

    // How an element maps onto the screen: its rect in its own space before
    // its scale (canvas units) and the map own space -> screen pixels:
    // screen = offset + scale * p.
    struct Placement {
        UIRect local;
        Vector2 scale{1.f};
        Vector2 offset{0.f};
        UIRect ToScreen(const UIRect& r) const {
            return UIRect::MinMax(offset + scale * r.min(), offset + scale * r.max());
        }
        Vector2 ToScreen(Vector2 p) const { return offset + scale * p; }
    };
    // Places this element inside a parent's placement.
    Placement PlaceIn(const Placement& parent) const;

    // The placement from the root canvas down (computed now, from the current
    // values of every ancestor; layout groups apply in the UI pass).
    Placement ComputePlacement() const;
    Placement ComputeParentPlacement() const;
    // Window pixels, origin bottom-left, y up.
    UIRect screenRect() const { return ComputePlacement().ToScreen(ComputePlacement().local); }
    // Size in canvas units (before scale).
    Vector2 size() const { return ComputePlacement().local.size(); }
    // The root canvas above (or on) this object.
    Canvas* canvas() const;
};

#pragma once
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

class UISystem;

// The root of a screen of UI. Its rect covers the window; its children are
// laid out in canvas units scaled from a portrait reference resolution: the
// scale blends (in log space) between matching the width and matching the
// height, as the phone's aspect ratio requires. Canvases draw in ascending
// sortingOrder (the highest on top, and first to receive the pointer).
// A Canvas below another Canvas is laid out as a plain element of its parent.
class Canvas : public Component {
public:
    // Expand: the reference resolution always fits inside the screen (the
    // canvas grows along the longer axis), so nothing laid out for it is cut off.
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, Expand };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.5f;  // 0: width, 1: height
    float constantScaleFactor = 1.f;  // ConstantPixelSize only
    int sortingOrder = 0;

    float scaleFactor() const;
    // Window size in pixels (from the UISystem; 540x960 without one).
    Vector2 screenSize() const;
    // Canvas size in canvas units.
    Vector2 size() const { return screenSize() / scaleFactor(); }
    bool isRootCanvas() const;
    RectTransform::Placement rootPlacement() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    UISystem* System() const;
    UISystem* m_registeredWith = nullptr;
};

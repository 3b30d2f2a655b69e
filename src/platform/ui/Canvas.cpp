/*
 * Turns the window size and the scale settings into the factor and root rectangle used to lay out
 * a canvas. The window size comes from a UISystem, with which the canvas registers while enabled.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/UISystem.h"

// Before registration the system is looked up through the object, so sizes can be asked for then
// too.
UISystem* Canvas::System() const { return m_registeredWith ? m_registeredWith : UISystem::Of(gameObject()); }

Vector2 Canvas::screenSize() const {
    if (UISystem* ui = System()) return {static_cast<float>(ui->screenWidth()), static_cast<float>(ui->screenHeight())};
    return {540.f, 960.f};
}

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0.f ? constantScaleFactor : 1.f;
    const Vector2 s = screenSize();
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || s.x <= 0.f || s.y <= 0.f) return 1.f;
    if (scaleMode == ScaleMode::Expand) return std::min(s.x / referenceResolution.x, s.y / referenceResolution.y);
    const float lw = std::log2(s.x / referenceResolution.x);
    const float lh = std::log2(s.y / referenceResolution.y);
    const float m = Mathf::Clamp01(matchWidthOrHeight);
    // Blending exponents gives a geometric mean: a 540x1920 window against 1080x1920 has lw = -1
    // and lh = 0, so a match of 0.5 yields about 0.707.
    return std::exp2(lw + (lh - lw) * m);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

RectTransform::Placement Canvas::rootPlacement() const {
    const float k = scaleFactor();
    const Vector2 s = screenSize();
    RectTransform::Placement p;
    p.local = {0.f, 0.f, s.x / k, s.y / k};
    p.scale = {k, k};
    return p;
}

void Canvas::OnEnable() {
    m_registeredWith = UISystem::Of(gameObject());
    if (m_registeredWith) m_registeredWith->Register(*this);
}

void Canvas::OnDisable() {
    // Leaves the very system joined in OnEnable, without a second lookup.
    if (m_registeredWith) m_registeredWith->Unregister(*this);
    m_registeredWith = nullptr;
}

/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and the handle. Pointer
 * presses and drags become a fraction of the bar's width and go through SetValue, which clamps,
 * updates the visuals and then raises the event if the value changed.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

float Slider::Clamp(float v) const {
    // Sorting the limits lets minValue lie above maxValue for a reversed bar.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const { return Mathf::InverseLerp(minValue, maxValue, m_value); }

void Slider::SetValueWithoutNotify(float v) {
    m_value = Clamp(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    const float before = m_value;
    SetValueWithoutNotify(v);
    // Compares the clamped and rounded result, so with whole numbers going from 2 to 2.3 raises
    // nothing.
    if (m_value != before) onValueChanged.Raise(m_value);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin = {0.f, 0.f};
        // With no extra size the fill matches its anchors exactly: t = 0.25 covers the left
        // quarter of its parent.
        f->anchorMax = {t, 1.f};
        f->sizeDelta = {0.f, 0.f};
        f->anchoredPosition = {0.f, 0.f};
    }
    if (RectTransform* h = handleRect.get()) {
        h->anchorMin = {t, 0.f};
        h->anchorMax = {t, 1.f};
        h->anchoredPosition = {0.f, 0.f};
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    bool groupsOk = true;
    // One enabled, non-interactable group on this object or above it is enough to block input.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) groupsOk = false;
    if (!interactable || !groupsOk) return;
    // The fill runs over its parent (the fill area), else over the slider itself.
    const RectTransform* area = nullptr;
    if (RectTransform* f = fillRect.get(); f && f->transform().parent())
        area = f->transform().parent()->gameObject().GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const UIRect r = area->screenRect();
    if (r.width <= 0.f) return;
    // With the area starting at 100 and 200 wide, a pointer at 150 gives 0.25. Positions beyond
    // the ends are clamped by SetNormalizedValue.
    SetNormalizedValue((screen.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) { SetFromPointer(e.position); }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e.position); }

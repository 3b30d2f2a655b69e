#pragma once
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

// A left-to-right value bar. The fill rect stretches from the left of its
// parent to the value; the optional handle sits at the value. Pressing or
// dragging sets the value from the pointer when interactable.
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;

    float value() const { return m_value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t)); }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Start() override { UpdateVisuals(); }

private:
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);

    float m_value = 0.f;
};

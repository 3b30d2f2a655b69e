#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

class RectTransform;

// Press feedback: the button shrinks while held and grows back on release,
// on real time so it answers the same at any battle speed.
class ButtonAnimation : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Ref<RectTransform> rect;
    float duration = 0.2f;
    float percentage = 0.9f;
    Vector3 initialScale{1.f};

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    void ScaleTo(Vector3 target);
};

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

class Image;

// An on-screen stick: pressing and dragging inside its background moves the
// knob; InputDirection is (x, 0, z) of length at most 1, zero when released.
class VirtualJoystick : public Component,
                        public IPointerDownHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IPointerUpHandler {
public:
    static constexpr float kDistanceUnit = 33.f;

    Vector3 InputDirection{0.f};
    bool isDragging = false;
    float distance = 0.f;
    Vector3 startPosition{0.f};
    Ref<Image> bgImg;
    Ref<Image> jsImg;

    void Start() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    // The drag step for a pointer at a screen point (pixels, bottom-left origin).
    void DragTo(Vector2 screen);
    void Release();
};

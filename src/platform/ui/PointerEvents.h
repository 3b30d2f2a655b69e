#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GameObject;

// The finger as the UI sees it. Positions are window pixels, bottom-left origin.
struct PointerEventData {
    Vector2 position{0.f};
    Vector2 delta{0.f};
    Vector2 pressPosition{0.f};
    Ref<GameObject> pointerEnter;     // topmost raycast target under the pointer
    Ref<GameObject> rawPointerPress;  // what the press hit
    Ref<GameObject> pointerPress;     // the object that took the press (gets up/click)
    Ref<GameObject> pointerDrag;      // the object that takes drags
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
};

// Components implement these to receive the pointer. The event system sends
// each event to the nearest object, from the hit one up through its parents,
// that has a handler for it, and calls every such handler on that object.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Released over the object that took the press, without a drag taking over.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

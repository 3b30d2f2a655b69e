/*
 * Turns pointer events on a stick into a direction and a knob position. A press stores where the
 * knob was and starts the drag, DragTo handles the press and each later move, and Release centres
 * the knob on pointer up or when the component is disabled.
 */
#include "game/camera/VirtualJoystick.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void VirtualJoystick::Start() { InputDirection = Vector3(0.f); }

void VirtualJoystick::OnDisable() { Release(); }

void VirtualJoystick::OnPointerDown(PointerEventData& e) {
    RectTransform* knob = jsImg ? jsImg->rectTransform() : nullptr;
    const Vector2 k = knob ? knob->anchoredPosition : Vector2(0.f);
    startPosition = Vector3(k.x, k.y, 0.f);
    isDragging = true;
    DragTo(e.position);
}

// Taking the drag keeps the stick's finger from becoming anything else.
void VirtualJoystick::OnBeginDrag(PointerEventData&) {}

void VirtualJoystick::OnDrag(PointerEventData& e) { DragTo(e.position); }

void VirtualJoystick::OnPointerUp(PointerEventData&) { Release(); }

void VirtualJoystick::DragTo(Vector2 screen) {
    RectTransform* knob = jsImg ? jsImg->rectTransform() : nullptr;
    RectTransform* bg = bgImg ? bgImg->rectTransform() : nullptr;
    if (!bg) return;
    // Measured before the knob is moved below, so it reflects the previous event: a fresh press
    // gives 0, and a knob 33 units from its start gives 1.
    if (knob) distance = glm::length(Vector2(startPosition.x, startPosition.y) - knob->anchoredPosition) / kDistanceUnit;
    const UIRect r = bg->screenRect();
    if (r.width <= 0.f || r.height <= 0.f) return;
    // Offset from the centre as a share of the size: the right edge is 0.5, doubled to 1. A corner
    // (1, 1) is too long and shrinks to about (0.71, 0.71).
    const Vector2 local = (screen - r.center()) / Vector2(r.width, r.height);
    Vector3 dir(2.f * local.x, 0.f, 2.f * local.y);
    if (glm::length(dir) > 1.f) dir = glm::normalize(dir);
    InputDirection = dir;
    if (knob) {
        const Vector2 size = bg->size();
        // The knob travels at most a third of the background's size: about 67 units for a width of
        // 200.
        knob->anchoredPosition = {dir.x * size.x / 3.f, dir.z * size.y / 3.f};
    }
}

void VirtualJoystick::Release() {
    // distance keeps its last value, so readers have to check isDragging before using it.
    isDragging = false;
    InputDirection = Vector3(0.f);
    if (RectTransform* knob = jsImg ? jsImg->rectTransform() : nullptr) knob->anchoredPosition = {0.f, 0.f};
}

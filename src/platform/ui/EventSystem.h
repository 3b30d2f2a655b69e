#pragma once
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

class GameObject;
class UISystem;

// Routes the one finger to the UI: a press goes to the topmost raycast target
// under it (and up its parents to a handler), a move beyond dragThreshold
// starts a drag on the nearest drag handler (which cancels the press if that
// is another object: a scroll strip takes over from its buttons), a release
// sends up, click (when still over the pressed object) and end-drag.
class EventSystem {
public:
    explicit EventSystem(UISystem& ui) : m_ui(&ui) {}

    // The event system of the engine that runs this object, or null.
    static EventSystem* Of(const GameObject& context);

    // True while the finger is down (or lifting this frame) over a raycast
    // target of any canvas. Valid from the input phase on, for the whole frame.
    bool IsPointerOverGameObject() const { return m_overUI; }
    GameObject* RaycastTop(Vector2 screen) const;
    const PointerEventData& pointer() const { return m_data; }

    float dragThreshold = 10.f;  // pixels

    // UISystem use: replays this frame's finger events in order.
    void ProcessFrame();
    void Press(Vector2 p);
    void Move(Vector2 p);
    void Release(Vector2 p);

private:
    UISystem* m_ui;
    PointerEventData m_data;
    bool m_overUI = false;
};

/*
 * Turns the frame's finger events into handler calls on UI objects. Press finds the handlers and
 * stores them in m_data, Move updates the position and may turn the press into a drag, and Release
 * sends the closing calls and clears the press. All three share that one record, which is also
 * passed to the handlers, so its fields must be set before each call.
 */
#include "platform/ui/EventSystem.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"

namespace {
// The nearest object from `from` up through its parents with a live handler.
template <class I>
GameObject* FindHandler(GameObject* from) {
    // The search includes the starting object itself; a null start yields null.
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return &t->gameObject();
    return nullptr;
}

// Calls every live handler of that kind on the object; handlers may change
// the object's components, so they are collected first.
template <class I, class F>
void Execute(GameObject* target, F&& call) {
    if (!target) return;
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) handlers.emplace_back(c.get());
    // Each reference is checked again right before its call, so a component destroyed or disabled
    // by an earlier handler is skipped.
    for (auto& h : handlers)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<I*>(c));
}
}  // namespace

EventSystem* EventSystem::Of(const GameObject& context) {
    UISystem* ui = UISystem::Of(context);
    return ui ? &ui->eventSystem() : nullptr;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) const { return m_ui->RaycastTop(screen); }

void EventSystem::ProcessFrame() {
    for (const Input::FrameEvent& e : Input::frameEvents()) {
        switch (e.kind) {
            case Input::EventKind::Down: Press(e.position); break;
            case Input::EventKind::Move: Move(e.position); break;
            case Input::EventKind::Up: Release(e.position); break;
        }
    }
    m_overUI = Input::touchCount() > 0 && RaycastTop(Vector2(Input::mousePosition())) != nullptr;
}

void EventSystem::Press(Vector2 p) {
    // A second press without a release first ends the old one at its last position, so its
    // handlers still get their up and end-drag.
    if (m_data.pressed) Release(m_data.position);
    m_data = PointerEventData{};
    m_data.position = m_data.pressPosition = p;
    m_data.pressed = true;
    m_data.eligibleForClick = true;
    GameObject* hit = RaycastTop(p);
    m_data.pointerEnter = hit;
    m_data.rawPointerPress = hit;
    GameObject* down = FindHandler<IPointerDownHandler>(hit);
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(m_data); });
    // With no down handler, the nearest click handler becomes the pressed object, so it can still
    // be clicked.
    m_data.pointerPress = down ? down : FindHandler<IPointerClickHandler>(hit);
    m_data.pointerDrag = FindHandler<IDragHandler>(hit);
}

void EventSystem::Move(Vector2 p) {
    m_data.delta = p - m_data.position;
    m_data.position = p;
    if (!m_data.pressed) return;
    m_data.pointerEnter = RaycastTop(p);
    GameObject* drag = m_data.pointerDrag.get();
    // The distance is measured from the press point, not the last move: with a threshold of 10,
    // going from (100, 100) to (106, 108) is exactly 10 and starts a drag.
    if (drag && !m_data.dragging && glm::length(p - m_data.pressPosition) >= dragThreshold) {
        m_data.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(m_data); });
        // If the same object handles both press and drag, it stays pressed and gets its up on
        // release, but the click is lost in either case.
        if (GameObject* press = m_data.pointerPress.get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(m_data); });
            m_data.pointerPress = nullptr;
        }
        m_data.eligibleForClick = false;
    }
    if (m_data.dragging && drag) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(m_data); });
}

void EventSystem::Release(Vector2 p) {
    if (!m_data.pressed) return;
    // A release at a new position goes through Move first, so a final jump past the threshold
    // becomes a drag rather than a click.
    if (p != m_data.position) Move(p);
    GameObject* press = m_data.pointerPress.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(m_data); });
    GameObject* over = RaycastTop(p);
    // The handler is looked up from whatever is under the finger now, so releasing over another
    // child of the pressed object still clicks.
    if (press && m_data.eligibleForClick && FindHandler<IPointerClickHandler>(over) == press)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(m_data); });
    if (m_data.dragging)
        Execute<IEndDragHandler>(m_data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(m_data); });
    m_data.pressed = false;
    m_data.dragging = false;
    m_data.pointerPress = nullptr;
    m_data.pointerDrag = nullptr;
    m_data.pointerEnter = over;
}

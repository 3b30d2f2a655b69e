/*
 * Answers polls for one pointer and a few keys from a single shared g_state. The InputSystem fills
 * it through state() in its input phase; the getters here only read, so they agree with each other
 * until it is filled again.
 */
#include "platform/input/Input.h"

namespace {
Input::State g_state;
}

Input::State& Input::state() { return g_state; }
void Input::Reset() { g_state = State{}; }

bool Input::GetMouseButtonDown(int button) { return button == 0 && g_state.downThisFrame; }
bool Input::GetMouseButton(int button) { return button == 0 && g_state.held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && g_state.upThisFrame; }
Vector3 Input::mousePosition() { return {g_state.position.x, g_state.position.y, 0.f}; }

int Input::touchCount() { return g_state.held || g_state.upThisFrame ? 1 : 0; }

Touch Input::GetTouch(int index) {
    Touch t;
    // A bad index or no touch returns a default Touch, whose phase is Began, so check touchCount()
    // first.
    if (index != 0 || touchCount() == 0) return t;
    t.position = g_state.position;
    t.deltaPosition = g_state.position - g_state.previousPosition;
    // A tap inside one frame has both flags set and held false, so it skips this branch and
    // reports Ended.
    if (g_state.downThisFrame && !g_state.upThisFrame)
        t.phase = TouchPhase::Began;
    else if (g_state.upThisFrame && !g_state.held)
        t.phase = TouchPhase::Ended;
    else if (g_state.downThisFrame)
        t.phase = TouchPhase::Began;  // lifted and pressed again in one frame
    else if (t.deltaPosition != Vector2(0.f))
        t.phase = TouchPhase::Moved;
    else
        t.phase = TouchPhase::Stationary;
    return t;
}

bool Input::GetKeyDown(KeyCode key) {
    const int k = static_cast<int>(key);
    return k > 0 && k < static_cast<int>(KeyCode::Count) && g_state.keyDown[k];
}
bool Input::GetKey(KeyCode key) {
    const int k = static_cast<int>(key);
    return k > 0 && k < static_cast<int>(KeyCode::Count) && g_state.keyHeld[k];
}

const std::vector<Input::FrameEvent>& Input::frameEvents() { return g_state.events; }

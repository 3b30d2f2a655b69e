#pragma once
#include <vector>

#include "platform/core/Math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.f};       // window pixels, origin bottom-left, y up
    Vector2 deltaPosition{0.f};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// The few keys the desktop build listens to (developer overlay, quitting).
enum class KeyCode { None, F1, Escape, Space, Return, Backquote, Count };

// One finger: the first touch, or the left mouse button standing for it.
// Positions are window pixels with the origin at the bottom-left, y up (the
// same convention as Camera screen points). "Down" and "Up" are true only in
// the frame the InputSystem saw them; a press and a release inside one frame
// report both. Fed by the InputSystem; read anywhere on the main thread.
class Input {
public:
    // Only button 0 (the finger) exists; other buttons are never pressed.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    // 1 while the finger is held and in the frame it lifted, else 0.
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    // Multi-touch is off: a second finger is ignored while the first is down.
    static constexpr bool multiTouchEnabled = false;

    // What happened to the finger this frame, in order (the UI event system
    // replays these so that a quick tap inside one frame still clicks).
    enum class EventKind { Down, Move, Up };
    struct FrameEvent {
        EventKind kind;
        Vector2 position;
    };
    static const std::vector<FrameEvent>& frameEvents();

    // InputSystem use.
    struct State {
        bool held = false;
        bool downThisFrame = false;
        bool upThisFrame = false;
        Vector2 position{0.f};
        Vector2 previousPosition{0.f};
        std::vector<FrameEvent> events;
        bool keyHeld[static_cast<int>(KeyCode::Count)] = {};
        bool keyDown[static_cast<int>(KeyCode::Count)] = {};
    };
    static State& state();
    static void Reset();
};

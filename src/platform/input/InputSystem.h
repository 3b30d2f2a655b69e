#pragma once
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/Input.h"

// Feeds Input from raw SDL events (mouse and touch; only the first finger
// counts) or from injected script input. Events collected between frames are
// applied in order at the start of the next frame's input phase, before the UI
// and every Update read them; the "this frame" flags are cleared there too.
class InputSystem : public EngineSystem {
public:
    static constexpr int kOrder = -100;

    // Window size in pixels, used to turn SDL's top-left coordinates (and
    // touch fractions) into bottom-left pixels. Window resize events update it.
    explicit InputSystem(int screenWidth = 540, int screenHeight = 960);
    ~InputSystem() override;

    int order() const override { return kOrder; }
    void OnInput() override;

    void SetScreenSize(int width, int height);
    int screenWidth() const { return m_width; }
    int screenHeight() const { return m_height; }

    // An SDL_Event*. Mouse events synthesised from touches are ignored (the
    // touch itself counts), as are fingers after the first.
    void HandleSdlEvent(const void* sdlEvent);

    // Script input in window pixels, origin bottom-left, y up.
    void InjectDown(float x, float y);
    void InjectMove(float x, float y);
    void InjectUp(float x, float y);
    void InjectKey(KeyCode key, bool down);

private:
    struct Pending {
        enum Kind { Down, Move, Up, KeyDown, KeyUp } kind;
        Vector2 position{0.f};
        KeyCode key = KeyCode::None;
    };
    void Queue(Pending p) { m_pending.push_back(p); }

    std::vector<Pending> m_pending;
    int m_width;
    int m_height;
    long long m_finger = -1;  // the SDL finger that owns the pointer, -1 none
    bool m_mouseHeld = false;
};

/*
 * Gathers mouse, touch and injected input into one queue, then replays that queue into the shared
 * Input state once per frame. HandleSdlEvent converts coordinates and decides which device owns
 * the pointer, while the Inject methods queue directly. OnInput clears the per-frame flags before
 * it applies the queue, so an event that arrives afterwards waits for the next call. It stores
 * positions unchanged, so they must already be bottom-left pixels when queued.
 */
#include "platform/input/InputSystem.h"

#include <SDL.h>

// The Input state is static and outlives this object, so it is wiped both here and in the
// destructor; a press held under one system can't carry over into the next.
InputSystem::InputSystem(int screenWidth, int screenHeight) : m_width(screenWidth), m_height(screenHeight) {
    Input::Reset();
}

InputSystem::~InputSystem() { Input::Reset(); }

void InputSystem::SetScreenSize(int width, int height) {
    m_width = width;
    m_height = height;
}

void InputSystem::InjectDown(float x, float y) { Queue({Pending::Down, {x, y}}); }
void InputSystem::InjectMove(float x, float y) { Queue({Pending::Move, {x, y}}); }
void InputSystem::InjectUp(float x, float y) { Queue({Pending::Up, {x, y}}); }
void InputSystem::InjectKey(KeyCode key, bool down) { Queue({down ? Pending::KeyDown : Pending::KeyUp, {}, key}); }

void InputSystem::OnInput() {
    Input::State& s = Input::state();
    s.downThisFrame = false;
    s.upThisFrame = false;
    s.events.clear();
    // Taken before the queue is applied, so the delta spans the whole frame: from x 100, moves to
    // 110 and then 130 give a deltaPosition.x of 30.
    s.previousPosition = s.position;
    for (bool& k : s.keyDown) k = false;

    for (const Pending& p : m_pending) {
        switch (p.kind) {
            case Pending::Down:
                if (s.held) break;  // one finger at a time
                s.held = true;
                s.downThisFrame = true;
                s.position = p.position;
                // A fresh press has no delta from wherever the pointer was before.
                if (s.events.empty()) s.previousPosition = p.position;
                s.events.push_back({Input::EventKind::Down, p.position});
                break;
            case Pending::Move:
                s.position = p.position;
                s.events.push_back({Input::EventKind::Move, p.position});
                break;
            case Pending::Up:
                // An Up with no accepted Down before it is dropped, so no release is recorded
                // without a press.
                if (!s.held) break;
                s.held = false;
                s.upThisFrame = true;
                s.position = p.position;
                s.events.push_back({Input::EventKind::Up, p.position});
                break;
            case Pending::KeyDown: {
                const int k = static_cast<int>(p.key);
                // SDL repeats key-down events while a key stays down; only the step from released
                // to held sets keyDown. A KeyUp later in the same frame leaves keyDown set, so a
                // quick tap is still seen.
                if (!s.keyHeld[k]) s.keyDown[k] = true;
                s.keyHeld[k] = true;
                break;
            }
            case Pending::KeyUp:
                s.keyHeld[static_cast<int>(p.key)] = false;
                break;
        }
    }
    m_pending.clear();
}

namespace {
KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_F1: return KeyCode::F1;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_BACKQUOTE: return KeyCode::Backquote;
        default: return KeyCode::None;
    }
}

// SDL reports mouse positions in window points; the game works in drawable
// pixels (they differ on high-density displays).
Vector2 PointScale(Uint32 windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return {1.f, 1.f};
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &pw, &ph);
    if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return {1.f, 1.f};
    return {static_cast<float>(pw) / static_cast<float>(ww), static_cast<float>(ph) / static_cast<float>(wh)};
}
}  // namespace

// m_finger and m_mouseHeld follow SDL events as they arrive, not when OnInput runs. At most one of
// them owns the pointer, because each kind of press is refused while the other is active. Injected
// events bypass both, and OnInput's held check settles any overlap.
void InputSystem::HandleSdlEvent(const void* sdlEvent) {
    if (!sdlEvent) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    const float h = static_cast<float>(m_height);
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            if (m_finger >= 0) return;  // a real finger owns the pointer
            const Vector2 k = PointScale(e.button.windowID);
            // Scale first, then flip, since m_height is in pixels: with a scale of 2 and a height
            // of 960, a click at y 120 becomes 960 - 240 = 720.
            const Vector2 p{static_cast<float>(e.button.x) * k.x, h - static_cast<float>(e.button.y) * k.y};
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Drops a release whose press was ignored, for instance one made while a finger was
            // down.
            if (down == m_mouseHeld) return;
            m_mouseHeld = down;
            Queue({down ? Pending::Down : Pending::Up, p});
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID || m_finger >= 0) return;
            const Vector2 k = PointScale(e.motion.windowID);
            Queue({Pending::Move, {static_cast<float>(e.motion.x) * k.x, h - static_cast<float>(e.motion.y) * k.y}});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long id = static_cast<long long>(e.tfinger.fingerId);
            // Touch coordinates are fractions of the window, so they need no PointScale.
            const Vector2 p{e.tfinger.x * static_cast<float>(m_width), (1.f - e.tfinger.y) * h};
            if (e.type == SDL_FINGERDOWN) {
                if (m_finger >= 0 || m_mouseHeld) return;
                m_finger = id;
                Queue({Pending::Down, p});
            } else if (id == m_finger) {
                if (e.type == SDL_FINGERUP) {
                    m_finger = -1;
                    Queue({Pending::Up, p});
                } else {
                    Queue({Pending::Move, p});
                }
            }
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Follow the drawable, which is what the game's pixels are.
                int pw = 0, ph = 0;
                if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) SDL_GL_GetDrawableSize(w, &pw, &ph);
                if (pw > 0 && ph > 0) SetScreenSize(pw, ph);
            }
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode k = MapKey(e.key.keysym.sym);
            if (k != KeyCode::None) InjectKey(k, e.type == SDL_KEYDOWN);
            return;
        }
        default:
            return;
    }
}

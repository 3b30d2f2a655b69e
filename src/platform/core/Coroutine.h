#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

// Timed routines as C++20 coroutines. A routine is a member function returning
// Coroutine that a component hands to StartCoroutine(); it runs at once up to
// its first co_await, then the scene's scheduler resumes it once per frame
// after Update, when its wait is over. Routines stop when their component's
// object is deactivated or destroyed, or by StopCoroutine/StopAllCoroutines.
//
//   Coroutine Blink() {
//       co_await Wait::pointTwo;          // 0.2 s of game time
//       co_await WaitForSecondsRealtime{1};
//       co_await NextFrame{};
//       co_await OtherRoutine();          // runs a nested routine to its end
//   }

struct RoutineState;

enum class WaitKind { None, Scaled, Unscaled, NextFrame, FixedStep, Until };

class Coroutine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;

        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : m_handle(h) {}
    Coroutine(Coroutine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    ~Coroutine() {
        if (m_handle) m_handle.destroy();
    }

    Handle release() { return std::exchange(m_handle, {}); }
    bool valid() const { return static_cast<bool>(m_handle); }

    // co_await on a nested routine: it runs now and the caller continues when it ends.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() const noexcept {}

private:
    Handle m_handle;
};

// The running state of one started routine (root and nested frames).
struct RoutineState {
    Coroutine::Handle root;
    std::coroutine_handle<> current;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0;
    long frame = 0;
    std::function<bool()> until;
    bool done = false;
    bool running = false;
    bool cancelled = false;
};

namespace detail {
double ScaledNow();
double UnscaledNow();
long FrameNow();
// Records what the innermost frame waits for on its routine.
template <class P>
void SetWait(std::coroutine_handle<P> h, WaitKind kind, double resumeAt, std::function<bool()> until = {}) {
    RoutineState* s = h.promise().state;
    s->current = h;
    s->wait = kind;
    s->resumeAt = resumeAt;
    s->until = std::move(until);
    s->frame = FrameNow();
}
}  // namespace detail

// A wait of game time, scaled by the time scale.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const {
        detail::SetWait(h, WaitKind::Scaled, detail::ScaledNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// A wait of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const {
        detail::SetWait(h, WaitKind::Unscaled, detail::UnscaledNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const { detail::SetWait(h, WaitKind::NextFrame, 0.0); }
    void await_resume() const noexcept {}
};

// Resumes right after the next physics step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const { detail::SetWait(h, WaitKind::FixedStep, 0.0); }
    void await_resume() const noexcept {}
};

// Resumes in the first routine pass in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Coroutine::Handle h) const { detail::SetWait(h, WaitKind::Until, 0.0, condition); }
    void await_resume() const noexcept {}
};

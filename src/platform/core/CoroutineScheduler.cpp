/*
 * Runs timed routines on C++20 coroutine handles. Start lists a routine and runs it to its first
 * wait, which is stored in its RoutineState; a later Tick pass checks that wait and calls Resume.
 * Nested routines share the root's state, whose current handle is the frame to continue. Ending
 * takes two steps: Kill marks an entry dead and destroys its frames, then Compact erases it once
 * no pass is running.
 */
#include "platform/core/CoroutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

double detail::ScaledNow() { return Time::timeAsDouble(); }
double detail::UnscaledNow() { return Time::unscaledTimeAsDouble(); }
long detail::FrameNow() { return Time::frameCount(); }

std::coroutine_handle<> Coroutine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A nested routine that was stopped or threw ends its callers too: the
    // routine that awaited it does not go on as if it had finished.
    if (p.continuation && !(p.state && p.state->cancelled)) {
        // The caller continues within the same Resume call, so a routine that awaits another loses
        // no frame when the inner one ends.
        p.state->current = p.continuation;
        return p.continuation;
    }
    // With no caller to continue, control returns to Resume, which sees the flag and kills the
    // routine.
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

void Coroutine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("timed routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Error("timed routine ended by an unknown exception");
    }
    if (state) state->cancelled = true;
}

std::coroutine_handle<> Coroutine::await_suspend(Handle caller) noexcept {
    auto& child = m_handle.promise();
    // Start gives a state to the root only, so a nested frame must take it over before it runs:
    // SetWait reads it from the innermost promise.
    child.state = caller.promise().state;
    child.continuation = caller;
    child.state->current = m_handle;
    return m_handle;
}

CoroutineScheduler::~CoroutineScheduler() { StopEverything(); }

CoroutineId CoroutineScheduler::Start(Component& owner, Coroutine routine) {
    if (!routine.valid()) return 0;
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Warn("routine not started: object '{}' is inactive", owner.gameObject().name);
        return 0;
    }
    auto r = std::make_unique<Routine>();
    r->id = ++m_nextId;
    r->state = std::make_unique<RoutineState>();
    r->state->root = routine.release();
    r->state->root.promise().state = r->state.get();
    r->state->current = r->state->root;
    r->owner = Ref<Component>(&owner);
    r->ownerRaw = &owner;
    ++owner.m_routineCount;
    Routine& ref = *r;
    m_routines.push_back(std::move(r));  // listed before it runs, so it can stop itself
    ++m_ticking;
    Resume(ref);
    --m_ticking;
    // Read before Compact, which may free the entry behind ref.
    CoroutineId id = ref.dead ? 0 : ref.id;
    Compact();
    return id;
}

void CoroutineScheduler::Resume(Routine& r) {
    RoutineState& s = *r.state;
    s.wait = WaitKind::None;
    s.running = true;
    s.current.resume();
    s.running = false;
    if (s.done || s.cancelled) Kill(r);
}

void CoroutineScheduler::Kill(Routine& r) {
    if (r.dead) return;
    if (r.state->running) {
        // Stopped from inside itself: ends when it next suspends.
        r.state->cancelled = true;
        return;
    }
    // Marked before the frame is destroyed, so a destructor in it that stops this routine again
    // returns early.
    r.dead = true;
    if (Component* c = r.owner.get()) --c->m_routineCount;
    // Nested frames go too, since each is owned by a Coroutine object inside the frame awaiting
    // it.
    r.state->root.destroy();
}

void CoroutineScheduler::Stop(CoroutineId id) {
    for (auto& r : m_routines)
        if (r->id == id) Kill(*r);
    Compact();
}

void CoroutineScheduler::StopAll(const Component& owner) {
    if (owner.m_routineCount == 0) return;
    for (auto& r : m_routines)
        if (r->ownerRaw == &owner && !r->dead) Kill(*r);
    Compact();
}

void CoroutineScheduler::StopEverything() {
    for (auto& r : m_routines) Kill(*r);
    Compact();
}

bool CoroutineScheduler::Ready(const RoutineState& s) const {
    switch (s.wait) {
        // The tolerance absorbs rounding in the clock: with resumeAt 5.0, a time of 4.9999999995
        // counts as reached.
        case WaitKind::Scaled: return Time::timeAsDouble() >= s.resumeAt - 1e-9;
        case WaitKind::Unscaled: return Time::unscaledTimeAsDouble() >= s.resumeAt - 1e-9;
        // A wait begun in frame 10 ends in frame 11, never in frame 10's own pass.
        case WaitKind::NextFrame: return Time::frameCount() > s.frame;
        case WaitKind::Until: return s.until && s.until();
        default: return false;
    }
}

void CoroutineScheduler::TickFrame() {
    ++m_ticking;
    // Fixed up front: routines started during the pass land beyond n and wait for a later one.
    // Indexing survives reallocation of the vector, and m_ticking keeps Compact from shifting
    // entries.
    const size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        Routine& r = *m_routines[i];
        if (r.dead) continue;
        Component* owner = r.owner.get();
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            Kill(r);
            continue;
        }
        if (r.state->wait == WaitKind::FixedStep || !Ready(*r.state)) continue;
        Resume(r);
    }
    --m_ticking;
    Compact();
}

bool CoroutineScheduler::TickConditions() {
    ++m_ticking;
    bool resumed = false;
    const size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        Routine& r = *m_routines[i];
        if (r.dead || r.state->wait != WaitKind::Until) continue;
        Component* owner = r.owner.get();
        // An inactive owner only causes a skip here; TickFrame does the killing.
        if (!owner || !owner->gameObject().activeInHierarchy() || !Ready(*r.state)) continue;
        Resume(r);
        resumed = true;
    }
    --m_ticking;
    Compact();
    return resumed;
}

void CoroutineScheduler::TickFixed() {
    ++m_ticking;
    const size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        Routine& r = *m_routines[i];
        if (r.dead || r.state->wait != WaitKind::FixedStep) continue;
        Component* owner = r.owner.get();
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            Kill(r);
            continue;
        }
        Resume(r);
    }
    --m_ticking;
    Compact();
}

void CoroutineScheduler::Compact() {
    // Start can run inside a pass, so m_ticking counts depth and erasing waits for the outermost
    // level.
    if (m_ticking > 0) return;
    std::erase_if(m_routines, [](const std::unique_ptr<Routine>& r) { return r->dead; });
}

std::size_t CoroutineScheduler::runningCount() const {
    size_t n = 0;
    for (auto& r : m_routines)
        if (!r->dead) ++n;
    return n;
}

/*
 * Handles that configure, stop and query a tween whose state is owned elsewhere. Each call locks
 * the weak pointer first, so a handle whose state is gone changes nothing and reads as inactive
 * with zero elapsed time. Setters return the handle for chaining.
 */
#include "platform/tween/Tween.h"

#include "platform/core/GameObject.h"

Tween& Tween::SetEase(Ease e) {
    if (auto s = m_state.lock()) s->ease = e;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (auto s = m_state.lock()) s->delay = seconds;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto s = m_state.lock()) {
        // Zero loops counts as one; a negative count is kept and never runs out.
        s->loops = loops == 0 ? 1 : loops;
        s->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(TweenUpdate update) {
    if (auto s = m_state.lock()) s->update = update;
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    if (auto s = m_state.lock()) s->target = target;
    return *this;
}
Tween& Tween::SetLink(GameObject& object) {
    if (auto s = m_state.lock()) {
        s->link = Ref<GameObject>(&object);
        // Tells a tween that was never linked from one whose object is gone, since the link is
        // empty in both.
        s->hasLink = true;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto s = m_state.lock()) s->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto s = m_state.lock()) s->onUpdate = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    auto s = m_state.lock();
    if (!s || s->killed) return;
    // Set before the callbacks, so a Kill made from inside one returns at the check above.
    s->killed = true;
    if (complete && !s->completed) {
        if (!s->started && s->onStart) s->onStart();
        s->started = true;
        if (s->apply) s->apply(Evaluate(s->ease, 1.f));
        s->completed = true;
        if (s->onComplete) s->onComplete();
    }
}

bool Tween::IsActive() const {
    auto s = m_state.lock();
    return s && !s->killed && !s->completed;
}

bool Tween::IsPlaying() const {
    auto s = m_state.lock();
    return s && !s->killed && !s->completed && s->started;
}

float Tween::Elapsed() const {
    auto s = m_state.lock();
    return s ? s->elapsed : 0.f;
}

#pragma once
#include <functional>
#include <memory>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

class GameObject;

// Which clock drives a tween: the frame's scaled time, the physics step, or
// real time (fades that must run whatever the time scale).
enum class TweenUpdate { Normal, Fixed, Unscaled };
enum class LoopType { Restart, Yoyo };

// The running state of one tween; owned by the TweenSystem.
struct TweenState {
    float duration = 0.f;
    float delay = 0.f;
    float elapsed = 0.f;  // in the current loop, after the delay
    float delayElapsed = 0.f;
    Ease ease = Ease::OutQuad;
    TweenUpdate update = TweenUpdate::Normal;
    int loops = 1;  // -1: forever
    int loopsDone = 0;
    LoopType loopType = LoopType::Restart;
    const void* target = nullptr;
    Ref<GameObject> link;  // killed silently when this object is gone
    bool hasLink = false;
    bool started = false;
    bool killed = false;
    bool completed = false;
    std::function<void()> onStart;            // captures start values
    std::function<void(float eased)> apply;   // writes the value for eased progress
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
};

// Weak, chainable handle to a tween. Calls on a finished tween do nothing.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<TweenState> s) : m_state(std::move(s)) {}

    Tween& SetEase(Ease e);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(TweenUpdate update);
    // Shorthand: true runs the tween on real time.
    Tween& SetUpdate(bool unscaled) { return SetUpdate(unscaled ? TweenUpdate::Unscaled : TweenUpdate::Normal); }
    Tween& SetTarget(const void* target);
    Tween& SetLink(GameObject& object);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);

    // Stops the tween; with complete, it first jumps to its end and calls OnComplete.
    void Kill(bool complete = false);
    bool IsActive() const;
    bool IsPlaying() const;
    float Elapsed() const;

private:
    std::weak_ptr<TweenState> m_state;
};

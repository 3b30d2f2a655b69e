/*
 * Builds tweens as shared states with callbacks and drives them from the engine's fixed-step and
 * late-frame hooks. The list here holds the lasting reference to each state, while callers get
 * weak handles. Factories fill in a state and add it; Advance then picks the tweens of one clock
 * and Step moves each through delay, start, loops and completion. Stopping a tween mostly just
 * marks it, and marked entries are erased once an Advance pass ends, because callbacks may add or
 * stop tweens while the list is being walked.
 */
#include "platform/tween/TweenSystem.h"

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

// Throws when the object's scene has no engine or the engine has no TweenSystem, so callers need
// no null check.
TweenSystem& TweenSystem::Of(const GameObject& context) {
    Engine* e = context.scene().engine();
    TweenSystem* t = e ? e->GetSystem<TweenSystem>() : nullptr;
    if (!t) throw std::logic_error("no TweenSystem in the engine of '" + context.name + "'");
    return *t;
}

Tween TweenSystem::Add(std::shared_ptr<TweenState> s) {
    Tween h{std::weak_ptr<TweenState>(s)};
    m_tweens.push_back(std::move(s));
    return h;
}

namespace {
// The start value is read by onStart, on the first step after the delay, not when the tween is
// created. It lives in a shared_ptr because onStart and apply are separate closures that must see
// the same value.
template <class T, class Lerp>
std::shared_ptr<TweenState> MakeValueTween(std::function<T()> get, std::function<void(const T&)> set, T end,
                                           float duration, Lerp lerp) {
    auto s = std::make_shared<TweenState>();
    s->duration = duration;
    auto start = std::make_shared<T>();
    s->onStart = [get, start] { *start = get(); };
    s->apply = [set, start, end, lerp](float e) { set(lerp(*start, end, e)); };
    return s;
}
}  // namespace

Tween TweenSystem::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    std::function<void(const float&)> setRef = [set](const float& v) { set(v); };
    return Add(MakeValueTween<float>(std::move(get), std::move(setRef), end, duration,
                                     [](float a, float b, float t) { return a + (b - a) * t; }));
}

Tween TweenSystem::To(std::function<Vector3()> get, std::function<void(const Vector3&)> set, Vector3 end,
                      float duration) {
    return Add(MakeValueTween<Vector3>(std::move(get), std::move(set), end, duration,
                                       [](const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }));
}

Tween TweenSystem::To(std::function<Color()> get, std::function<void(const Color&)> set, Color end, float duration) {
    return Add(MakeValueTween<Color>(std::move(get), std::move(set), end, duration, [](const Color& a, const Color& b,
                                                                                       float t) {
        return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
    }));
}

// Has no apply: the duration is the wait and completion makes the call. With zero seconds the call
// comes at the next update, not from inside this function.
Tween TweenSystem::DelayedCall(float seconds, std::function<void()> fn) {
    auto s = std::make_shared<TweenState>();
    s->duration = seconds;
    s->ease = Ease::Linear;
    s->onComplete = std::move(fn);
    return Add(std::move(s));
}

namespace {
// The target is the Transform's address, so Kill(&transform) finds these tweens. The link matters
// because their closures hold the Transform by reference: Advance drops the tween once the object
// is gone, before they run again.
void LinkTo(Tween& t, Transform& tr) { t.SetTarget(&tr).SetLink(tr.gameObject()); }
}  // namespace

Tween TweenSystem::Move(Transform& t, Vector3 end, float duration) {
    Tween tw = To([&t] { return t.position(); }, [&t](const Vector3& v) { t.SetPosition(v); }, end, duration);
    LinkTo(tw, t);
    return tw;
}

Tween TweenSystem::LocalMove(Transform& t, Vector3 end, float duration) {
    Tween tw = To([&t] { return t.localPosition(); }, [&t](const Vector3& v) { t.SetLocalPosition(v); }, end, duration);
    LinkTo(tw, t);
    return tw;
}

namespace {
std::shared_ptr<TweenState> MakeRotate(Transform& t, Vector3 endEuler, float duration, bool local) {
    auto s = std::make_shared<TweenState>();
    s->duration = duration;
    auto start = std::make_shared<Quaternion>();
    const Quaternion end = Quat::Euler(endEuler);
    s->onStart = [&t, start, local] { *start = local ? t.localRotation() : t.rotation(); };
    s->apply = [&t, start, end, local](float e) {
        // Slerp takes the shorter way round, so turning from 0 to 270 degrees goes 90 degrees
        // backwards, and a full 360 does not turn at all.
        Quaternion q = glm::slerp(*start, end, e);
        if (local)
            t.SetLocalRotation(q);
        else
            t.SetRotation(q);
    };
    return s;
}
}  // namespace

Tween TweenSystem::Rotate(Transform& t, Vector3 endEulerDeg, float duration) {
    Tween tw = Add(MakeRotate(t, endEulerDeg, duration, false));
    LinkTo(tw, t);
    return tw;
}

Tween TweenSystem::LocalRotate(Transform& t, Vector3 endEulerDeg, float duration) {
    Tween tw = Add(MakeRotate(t, endEulerDeg, duration, true));
    LinkTo(tw, t);
    return tw;
}

Tween TweenSystem::Scale(Transform& t, Vector3 end, float duration) {
    Tween tw = To([&t] { return t.localScale(); }, [&t](const Vector3& v) { t.SetLocalScale(v); }, end, duration);
    LinkTo(tw, t);
    return tw;
}

Tween TweenSystem::Jump(Transform& t, Vector3 end, float power, int numJumps, float duration) {
    auto s = std::make_shared<TweenState>();
    s->duration = duration;
    s->ease = Ease::Linear;
    auto start = std::make_shared<Vector3>();
    const int jumps = numJumps < 1 ? 1 : numJumps;
    s->onStart = [&t, start] { *start = t.position(); };
    s->apply = [&t, start, end, power, jumps](float e) {
        Vector3 p = *start + (end - *start) * e;
        float seg = e * static_cast<float>(jumps);
        // f is the progress within the current hop, and 4f(1 - f) peaks at 1 halfway. With 2
        // jumps, e = 0.25 gives seg = 0.5 and f = 0.5, so the height added to the straight path is
        // the full power.
        float f = seg - std::floor(seg);
        // An ease that passes 1, such as OutBack, would otherwise begin another hop.
        if (e >= 1.f) f = 0.f;
        p.y += power * 4.f * f * (1.f - f);
        t.SetPosition(p);
    };
    Tween tw = Add(std::move(s));
    LinkTo(tw, t);
    return tw;
}

Tween TweenSystem::Punch(Transform& t, Vector3 punch, float duration) {
    auto s = std::make_shared<TweenState>();
    s->duration = duration;
    s->ease = Ease::Linear;
    auto start = std::make_shared<Vector3>();
    s->onStart = [&t, start] { *start = t.localPosition(); };
    s->apply = [&t, start, punch](float e) {
        // A damped shake back to the start.
        float k = std::sin(e * Mathf::PI * 4.f) * (1.f - e);
        // k swings through two full sine waves while (1 - e) shrinks it to zero: 0.875 at e =
        // 0.125, then -0.625 at e = 0.375.
        t.SetLocalPosition(*start + punch * k);
    };
    Tween tw = Add(std::move(s));
    LinkTo(tw, t);
    return tw;
}

// The target is only a key for Kill and is never dereferenced. No link is set here, so a scene
// unload ends this tween unless the caller adds one with SetLink.
Tween TweenSystem::Fade(const void* target, std::function<float()> get, std::function<void(float)> set, float end,
                        float duration) {
    return To(std::move(get), std::move(set), end, duration).SetTarget(target);
}

Tween TweenSystem::Fill(const void* target, std::function<float()> get, std::function<void(float)> set, float end,
                        float duration) {
    return To(std::move(get), std::move(set), end, duration).SetTarget(target);
}

Tween TweenSystem::FieldOfView(const void* target, std::function<float()> get, std::function<void(float)> set,
                               float end, float duration) {
    return To(std::move(get), std::move(set), end, duration).SetTarget(target);
}

// Returns how many tweens it stopped. A null target matches every active tween that was given
// none, delayed calls included.
int TweenSystem::Kill(const void* target, bool complete) {
    int n = 0;
    const size_t count = m_tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because completion callbacks may add tweens and make the vector reallocate.
        auto s = m_tweens[i];
        if (s->target == target && !s->killed && !s->completed) {
            Tween(s).Kill(complete);
            ++n;
        }
    }
    return n;
}

// Runs no completion callbacks. During an Advance the entries stay in place, since that loop still
// indexes the list; it erases them when it ends.
void TweenSystem::KillAll() {
    for (auto& s : m_tweens) s->killed = true;
    if (m_advancing == 0) m_tweens.clear();
}

void TweenSystem::OnSceneUnloading() {
    // Only tweens linked to an object kept across the load go on (the navigator's
    // fades); any other may write into an object the load is about to destroy.
    for (auto& s : m_tweens) {
        GameObject* o = s->link.get();
        // A tween without a link has no object here, so it is killed too.
        if (!o || !o->scene().IsKeptOnLoad(*o)) s->killed = true;
    }
    if (m_advancing == 0)
        std::erase_if(m_tweens, [](const std::shared_ptr<TweenState>& s) { return s->killed || s->completed; });
}

std::size_t TweenSystem::activeCount() const {
    size_t n = 0;
    for (auto& s : m_tweens)
        if (!s->killed && !s->completed) ++n;
    return n;
}

void TweenSystem::Step(TweenState& s, float dt) {
    if (s.delayElapsed < s.delay) {
        s.delayElapsed += dt;
        if (s.delayElapsed < s.delay) return;
        // Time beyond the delay goes to the first loop: with a delay of 0.5, steps of 0.4 and 0.2
        // leave 0.1.
        dt = s.delayElapsed - s.delay;
    }
    if (!s.started) {
        s.started = true;
        if (s.onStart) s.onStart();
    }
    s.elapsed += dt;
    // One long step can finish several loops. With duration 1 and elapsed 2.5, an endless tween
    // applies its end value twice, then carries on at 0.5.
    while (true) {
        const bool loopEnd = s.duration <= 0.f || s.elapsed >= s.duration;
        float p = s.duration <= 0.f ? 1.f : std::min(1.f, s.elapsed / s.duration);
        // Odd loops of a Yoyo run the same curve in reverse: p = 0.25 is evaluated at 0.75.
        const bool backwards = s.loopType == LoopType::Yoyo && (s.loopsDone % 2 == 1);
        if (s.apply) s.apply(Evaluate(s.ease, backwards ? 1.f - p : p));
        if (s.onUpdate) s.onUpdate();
        // A callback may have killed the tween. Stopping here keeps onComplete from running, or
        // from running a second time after Kill(true).
        if (s.killed || !loopEnd) return;
        ++s.loopsDone;
        if (s.loops >= 0 && s.loopsDone >= s.loops) {
            // Set before the callback, so a Kill(true) made from it does not complete the tween
            // again.
            s.completed = true;
            if (s.onComplete) s.onComplete();
            return;
        }
        s.elapsed = s.duration > 0.f ? s.elapsed - s.duration : 0.f;
        if (s.loopType == LoopType::Restart && s.onStart) s.onStart();
        if (s.duration <= 0.f) return;  // a zero-length loop advances once per update
    }
}

void TweenSystem::Advance(TweenUpdate kind, float dt) {
    const size_t n = m_tweens.size();  // tweens created by callbacks start next update
    // While this is above zero, KillAll and OnSceneUnloading called from a callback only mark
    // tweens, which keeps the indices below valid.
    ++m_advancing;
    for (size_t i = 0; i < n; ++i) {
        // Holds the state through its own callbacks, even if the vector reallocates.
        std::shared_ptr<TweenState> s = m_tweens[i];
        if (s->killed || s->completed || s->update != kind) continue;
        // The linked object is gone, so the tween ends without any callback.
        if (s->hasLink && !s->link) {
            s->killed = true;
            continue;
        }
        Step(*s, dt);
    }
    --m_advancing;
    std::erase_if(m_tweens, [](const std::shared_ptr<TweenState>& s) { return s->killed || s->completed; });
}

void TweenSystem::OnFixedStep(float dt) { Advance(TweenUpdate::Fixed, dt); }

void TweenSystem::OnLateFrame() {
    Advance(TweenUpdate::Normal, Time::deltaTime());
    Advance(TweenUpdate::Unscaled, Time::unscaledDeltaTime());
}

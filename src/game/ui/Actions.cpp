/*
 * Timed animation routines for objects, images, texts, renderers and particles. Most of them read
 * the start value once, wrap it with the target in a small function of t, and hand that to one
 * shared loop, which owns the timing, the end condition and the check that the object still
 * exists. The endless spin and the shake run loops of their own, because one has no end and the
 * other has a closing step after its last frame. The objects are held through Ref while a routine
 * waits, so each frame has to ask for the object again.
 */
#include "game/ui/Actions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Actions {
namespace {
// The shared clock of every member: t from 0 to 1 over the duration, one
// step a frame, apply(t) each frame; ends after the frame t reaches 1.
template <class T>
Coroutine Over(Ref<T> target, float duration, std::function<void(T&, float)> apply, bool fixedStep = false) {
    float t = 0.f;
    for (;;) {
        T* o = target.get();
        // The object can be destroyed while the routine waits, so the pointer is fetched anew each
        // frame and never kept across NextFrame.
        if (!o) co_return;
        const float dt = fixedStep ? Time::fixedDeltaTime() : Time::deltaTime();
        // t moves before it is applied, so the first frame already shows one step: a duration of
        // 0.5 with frames of 0.1 gives 0.2, 0.4, 0.6, 0.8, 1. The clamp stops a long frame from
        // overshooting, and a zero or negative duration jumps straight to 1, so the target is
        // still set once.
        t = duration > 0.f ? std::min(1.f, t + dt / duration) : 1.f;
        apply(*o, t);
        if (t >= 1.f) co_return;
        co_await NextFrame{};
    }
}

Coroutine MoveOver(GameObject& object, Vector3 to, float duration, bool fixedStep) {
    // Read once and captured by value; reading the position inside the step would turn the even
    // motion into one that slows down.
    const Vector3 from = object.transform().localPosition();
    co_await Over<GameObject>(
        Ref<GameObject>(&object), duration,
        [from, to](GameObject& o, float t) { o.transform().SetLocalPosition(Vec3::Lerp(from, to, t)); }, fixedStep);
}
}  // namespace

// The one number is used for x, y and z alike, so an uneven start scale ends up uniform.
Coroutine ZoomTo(GameObject& object, float scale, float duration) {
    const Vector3 from = object.transform().localScale();
    co_await Over<GameObject>(Ref<GameObject>(&object), duration, [from, scale](GameObject& o, float t) {
        o.transform().SetLocalScale(Vec3::Lerp(from, Vector3(scale), t));
    });
}

Coroutine FadeTo(Graphic& graphic, float alpha, float duration) {
    const float from = graphic.GetAlpha();
    co_await Over<Graphic>(Ref<Graphic>(&graphic), duration,
                           [from, alpha](Graphic& g, float t) { g.SetAlpha(Mathf::Lerp(from, alpha, t)); });
}

Coroutine FadeTo(MeshRenderer& renderer, float alpha, float duration) {
    const float from = renderer.material().color.a;
    co_await Over<MeshRenderer>(Ref<MeshRenderer>(&renderer), duration, [from, alpha](MeshRenderer& r, float t) {
        r.material().color.a = Mathf::Lerp(from, alpha, t);
    });
}

Coroutine FadeTo(ParticleSystem& particles, float alpha, float duration) {
    const float from = particles.startColor.a;
    co_await Over<ParticleSystem>(Ref<ParticleSystem>(&particles), duration,
                                  [from, alpha](ParticleSystem& p, float t) { p.startColor.a = Mathf::Lerp(from, alpha, t); });
}

Coroutine Move(GameObject& object, Vector3 localPosition, float duration) {
    return MoveOver(object, localPosition, duration, false);
}

// The time this takes depends on the frame rate: with a physics step of 0.02 and a duration of 1
// it needs about 50 frames, however long those frames are.
Coroutine MoveWithFixedTime(GameObject& object, Vector3 localPosition, float duration) {
    return MoveOver(object, localPosition, duration, true);
}

// No start colour is kept, so the steps compound: with t at 0.25, 0.5, 0.75 and 1, the share of
// the way left is 0.75, 0.375, about 0.09 and 0.
Coroutine ChangeColor(Image& image, Color target, float duration) {
    co_await Over<Image>(Ref<Image>(&image), duration,
                         [target](Image& i, float t) { i.color = Color::Lerp(i.color, target, t); });
}

Coroutine RotateTo(GameObject& object, Vector3 localEuler, float duration) {
    const Quaternion to = Quat::Euler(localEuler);
    co_await Over<GameObject>(Ref<GameObject>(&object), duration, [to](GameObject& o, float t) {
        o.transform().SetLocalRotation(Quat::Slerp(o.transform().localRotation(), to, t));
    });
}

// Start and target are both world rotations and the start is captured, so a parent that turns
// meanwhile does not carry the object along.
Coroutine RotateTo(GameObject& object, Quaternion rotation, float duration) {
    const Quaternion from = object.transform().rotation();
    co_await Over<GameObject>(Ref<GameObject>(&object), duration, [from, rotation](GameObject& o, float t) {
        o.transform().SetRotation(Quat::Slerp(from, rotation, t));
    });
}

Coroutine RotateBy(GameObject& object, Vector3 angles, float duration) {
    const Quaternion from = object.transform().rotation();
    const Quaternion to = Quat::Euler(from.x + angles.x, from.y + angles.y, from.z + angles.z);
    co_await Over<GameObject>(Ref<GameObject>(&object), duration,
                              [from, to](GameObject& o, float t) { o.transform().SetRotation(Quat::Slerp(from, to, t)); });
}

Coroutine RotateAlways(GameObject& object, Vector3 axis, float speed) {
    Ref<GameObject> ref(&object);
    while (GameObject* o = ref.get()) {
        Transform& tr = o->transform();
        // The step is multiplied on the right, so the axis is read in the object's own turned
        // frame, not in its parent's.
        tr.SetLocalRotation(tr.localRotation() * Quat::AngleAxis(speed * Time::deltaTime(), axis));
        co_await NextFrame{};
    }
}

float Noise(float x, int seed) {
    // Value noise: a random height at each whole x, smoothly blended between.
    auto lattice = [seed](int i) {
        // Unsigned arithmetic wraps by definition, so negative lattice points and large products
        // are fine here; the same point and seed give the same height each time.
        std::uint32_t h = static_cast<std::uint32_t>(i) * 374761393u + static_cast<std::uint32_t>(seed) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.f;
    };
    // Floor, not a plain cast, keeps u in 0 to 1 below zero too: x = -0.3 gives f = -1 and u =
    // 0.7.
    const float f = std::floor(x);
    const float u = x - f;
    // The blend is flat at both ends, so neighbouring cells join without a kink; u = 0.25 gives
    // about 0.16.
    const float s = u * u * (3.f - 2.f * u);
    const int i = static_cast<int>(f);
    return Mathf::Lerp(lattice(i), lattice(i + 1), s);
}

Coroutine DoShake(GameObject& object, float duration, float magnitude, float shakingSpeed) {
    Ref<GameObject> ref(&object);
    const Vector3 start = object.transform().localPosition();
    // A random place on the noise line, so two shakes do not follow the same path.
    const float seedStart = Random::Range(-1000.f, 1000.f);
    float elapsed = 0.f;
    while (elapsed < duration) {
        GameObject* o = ref.get();
        if (!o) co_return;
        elapsed += Time::deltaTime();
        const float done = duration > 0.f ? std::min(1.f, elapsed / duration) : 1.f;
        // shakingSpeed is the number of noise cells crossed in the whole shake, not per second:
        // the same value over a longer duration shakes more slowly.
        const float p = seedStart + done * shakingSpeed;
        // Full strength up to the half, then a straight fall: done = 0.75 gives 0.5, done = 1
        // gives 0.
        const float damping = done < 0.5f ? 1.f : 1.f - (done - 0.5f) / 0.5f;
        const Vector3 cur = o->transform().localPosition();
        o->transform().SetLocalPosition({(2.f * Noise(p, 1) - 1.f) * magnitude * damping,
                                         (2.f * Noise(p, 2) - 1.f) * magnitude * damping, cur.z});
        co_await NextFrame{};
    }
    if (GameObject* o = ref.get()) {
        // Back toward where it started, by the duration clamped to 1.
        const Vector3 cur = o->transform().localPosition();
        const float k = Mathf::Clamp01(duration);
        o->transform().SetLocalPosition(
            {Mathf::Lerp(cur.x, start.x, k), Mathf::Lerp(cur.y, start.y, k), cur.z});
    }
}

Coroutine Jump(GameObject& object, Vector3 start, Vector3 end, float duration, float height) {
    co_await Over<GameObject>(Ref<GameObject>(&object), duration, [start, end, height](GameObject& o, float t) {
        // Pi rounded to a float lies slightly above the true value, so the sine at t = 1 comes out
        // just below zero; the max keeps the landing exactly on end.
        const float arc = std::max(0.f, std::sin(Mathf::PI * t) * height);
        o.transform().SetLocalPosition(Vec3::Lerp(start, end, t) + Vector3(0.f, arc, 0.f));
    });
}

Coroutine Count(Text& text, int count, float duration) {
    co_await Over<Text>(Ref<Text>(&text), duration, [count](Text& x, float t) {
        // Counts up from 0, whatever the text showed before: a count of 250 shows 125 at t = 0.5
        // and the full 250 on the last frame.
        x.SetText(std::to_string(static_cast<int>(std::floor(t * static_cast<float>(count)))));
    });
}

void RotateAgainstTarget(GameObject& object, const GameObject& target) {
    Transform& tr = object.transform();
    const Vector3 dir = target.transform().position() - tr.position();
    // Two objects at practically the same place give no direction to look along, so the rotation
    // stays as it is.
    if (Vec3::SqrMagnitude(dir) < 1e-8f) return;
    tr.SetRotation(Quat::Slerp(tr.rotation(), Quat::LookRotation(dir), 8.f * Time::deltaTime()));
}
}  // namespace Actions

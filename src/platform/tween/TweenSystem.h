#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

class Transform;
class GameObject;

// Runs every tween: frame and real-time tweens after LateUpdate, physics-step
// tweens in the fixed step. Start values are taken when the tween starts
// (after its delay); completion callbacks run after the final value is written.
// A scene load ends every tween that is not linked (SetLink) to an object kept
// across loads.
class TweenSystem : public EngineSystem {
public:
    static constexpr int kOrder = 300;
    int order() const override { return kOrder; }
    void OnFixedStep(float dt) override;
    void OnLateFrame() override;
    void OnSceneUnloading() override;

    // The tween system of the engine that runs this object.
    static TweenSystem& Of(const GameObject& context);

    // Generic tweens between a getter's value at start and an end value.
    Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    Tween To(std::function<Vector3()> get, std::function<void(const Vector3&)> set, Vector3 end, float duration);
    Tween To(std::function<Color()> get, std::function<void(const Color&)> set, Color end, float duration);
    // A plain timer: calls onComplete after the duration (a delayed call).
    Tween DelayedCall(float seconds, std::function<void()> fn);

    // Transform tweens; the tween ends silently if the object is destroyed.
    Tween Move(Transform& t, Vector3 end, float duration);
    Tween LocalMove(Transform& t, Vector3 end, float duration);
    Tween Rotate(Transform& t, Vector3 endEulerDeg, float duration);
    Tween LocalRotate(Transform& t, Vector3 endEulerDeg, float duration);
    Tween Scale(Transform& t, Vector3 end, float duration);
    Tween Scale(Transform& t, float end, float duration) { return Scale(t, Vector3(end), duration); }
    // Moves to end while bouncing up by power, numJumps times.
    Tween Jump(Transform& t, Vector3 end, float power, int numJumps, float duration);
    Tween Punch(Transform& t, Vector3 punch, float duration);

    // Named for what the game uses them for; all are float/colour tweens on a target.
    Tween Fade(const void* target, std::function<float()> get, std::function<void(float)> set, float end,
               float duration);
    Tween Fill(const void* target, std::function<float()> get, std::function<void(float)> set, float end,
               float duration);
    Tween FieldOfView(const void* target, std::function<float()> get, std::function<void(float)> set, float end,
                      float duration);

    // Kills every tween on that target (a transform's tweens target the Transform).
    int Kill(const void* target, bool complete = false);
    void KillAll();
    std::size_t activeCount() const;

private:
    Tween Add(std::shared_ptr<TweenState> s);
    void Advance(TweenUpdate kind, float dt);
    static void Step(TweenState& s, float dt);

    std::vector<std::shared_ptr<TweenState>> m_tweens;
    int m_advancing = 0;
};

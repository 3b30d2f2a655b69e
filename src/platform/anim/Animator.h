#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Transform;
class AnimationSystem;

// Plays an AnimatorController on the bones under its object (found by name).
// Parameters are addressed by name hash (StringToHash, computed once by the
// caller). The AnimationSystem advances every enabled animator once a frame,
// in scaled game time; events of the clips call handlers by name on the
// components of this object (Component::RegisterMessage).
class Animator : public Component {
public:
    static int StringToHash(std::string_view name);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return m_controller; }

    // Unknown names log one warning per animator and name, and do nothing.
    void SetBool(int id, bool value);
    void SetInteger(int id, int value);
    void SetFloat(int id, float value);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    bool GetBool(int id) const;
    int GetInteger(int id) const;
    float GetFloat(int id) const;
    bool HasParameter(int id) const;

    // Back to the default state at its start, parameters at their defaults,
    // bones at the pose they had when first bound, bones found again.
    void Rebind();
    // Jumps to a state (by name hash) at a normalized time, without a fade.
    void Play(int stateHash, float normalizedTime = 0.f);

    // Multiplies playback (states' own speeds too); negative counts as 0.
    float speed = 1.f;
    // Scales the position offsets of the clips (a skeleton twice as tall moves twice as far).
    float positionScale = 1.f;
    // Animators with a higher order are applied later, so they win on shared bones.
    int updateOrder = 0;

    int currentStateHash() const;
    const std::string& currentStateName() const;
    bool IsInState(int stateHash) const { return currentStateHash() == stateHash; }
    // Playback time of the current state divided by its clip length (grows past 1).
    float normalizedTime() const;
    bool IsInTransition() const { return m_next >= 0; }
    int nextStateHash() const;

    // Advances by dt seconds of game time: playback, events, transitions, pose.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Slot {
        Transform* bone = nullptr;
        Vector3 restPosition{0.f};
        Quaternion restRotation{1.f, 0.f, 0.f, 0.f};
    };
    struct Value {
        float f = 0.f;
        int i = 0;
        bool b = false;
    };

    void Bind();
    void EnterDefault();
    int Param(int id, AnimatorParameterType want, const char* op) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, double prev, double cur) const;
    const AnimatorTransition* ChooseTransition(double prev, double cur) const;
    void StartTransition(const AnimatorTransition& t);
    // Fires the events passed between two playback times; false if an event
    // handler disabled or rebound this animator.
    bool FireEvents(int state, double from, double to, bool includeFrom);
    void ApplyPose();
    float ClipLength(int state) const;

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<Value> m_values;
    std::vector<Slot> m_slots;
    bool m_bound = false;
    int m_state = -1;
    double m_time = 0.0;
    bool m_entered = false;  // the current state's start still has to fire its events
    int m_next = -1;
    double m_nextTime = 0.0;
    bool m_nextEntered = false;
    float m_fade = 0.f;
    float m_fadeDuration = 0.f;
    unsigned m_generation = 0;  // bumped by Rebind, Play and controller changes
    AnimationSystem* m_system = nullptr;
    mutable std::vector<int> m_warned;
};

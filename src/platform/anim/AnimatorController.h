#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = 0;  // name hash
    float threshold = 0.f;
};

// A transition from one state (or from any state) to another. It is taken
// when all its conditions hold and, with an exit time, once the source state's
// normalized time reaches exitTime (below 1 on a looping clip: each loop as
// it passes that fraction). Triggers in its conditions are consumed.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;
    float duration = 0.f;  // cross-fade, in seconds
    float offset = 0.f;    // normalized start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only

    AnimatorTransition& When(int parameter, AnimatorConditionMode mode, float threshold = 0.f) {
        conditions.push_back({mode, parameter, threshold});
        return *this;
    }
    AnimatorTransition& If(int parameter) { return When(parameter, AnimatorConditionMode::If); }
    AnimatorTransition& IfNot(int parameter) { return When(parameter, AnimatorConditionMode::IfNot); }
    AnimatorTransition& Equals(int parameter, float v) { return When(parameter, AnimatorConditionMode::Equals, v); }
    AnimatorTransition& NotEqual(int parameter, float v) { return When(parameter, AnimatorConditionMode::NotEqual, v); }
    AnimatorTransition& Greater(int parameter, float v) { return When(parameter, AnimatorConditionMode::Greater, v); }
    AnimatorTransition& Less(int parameter, float v) { return When(parameter, AnimatorConditionMode::Less, v); }
    AnimatorTransition& ExitTime(float normalized) {
        hasExitTime = true;
        exitTime = normalized;
        return *this;
    }
    AnimatorTransition& Duration(float seconds) {
        duration = seconds;
        return *this;
    }
    AnimatorTransition& Offset(float normalized) {
        offset = normalized;
        return *this;
    }
    AnimatorTransition& ToSelf(bool allowed = true) {
        canTransitionToSelf = allowed;
        return *this;
    }
};

struct AnimatorState {
    std::string name;
    int hash = 0;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: the pose holds
    float speed = 1.f;
    std::vector<const AnimatorTransition*> transitions;  // in the order added
};

// States, parameters and transitions of an animator, shared by every animator
// that uses it (one per unit type). Authored in code, or read from JSON.
// Changing a controller while animators use it is not supported: build it,
// then hand it out.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "controller") : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }

    int AddBool(std::string_view name, bool value = false);
    int AddInt(std::string_view name, int value = 0);
    int AddFloat(std::string_view name, float value = 0.f);
    int AddTrigger(std::string_view name);

    // Returns the state's index. The first state added is the default one.
    int AddState(std::string_view name, std::shared_ptr<const AnimationClip> clip, float speed = 1.f);
    void SetDefaultState(int state) { m_defaultState = state; }
    AnimatorTransition& AddTransition(int from, int to);
    AnimatorTransition& AddAnyStateTransition(int to);

    const std::vector<AnimatorParameter>& parameters() const { return m_parameters; }
    const AnimatorParameter* FindParameter(int hash) const;
    int ParameterIndex(int hash) const;
    const std::vector<AnimatorState>& states() const { return m_states; }
    int FindState(std::string_view name) const;
    int FindStateByHash(int hash) const;
    int defaultState() const { return m_defaultState; }
    const std::vector<const AnimatorTransition*>& anyStateTransitions() const { return m_anyState; }

    // Every bone any clip animates, in a fixed order (the animator binds them).
    const std::vector<std::string>& boneSlots() const;
    // Track index in the state's clip for each bone slot, -1 where it has none.
    const std::vector<int>& slotTracks(int state) const;

    // Empty when sound; otherwise every problem, naming the controller.
    std::string Validate() const;

    // Reads a controller from JSON text; clips are looked up by name in
    // `clips`. On failure returns null and sets error to what and where.
    static std::shared_ptr<AnimatorController> FromJson(
        std::string_view json, const std::vector<std::shared_ptr<const AnimationClip>>& clips, std::string& error,
        std::string_view sourceName = "controller");

private:
    int AddParameter(std::string_view name, AnimatorParameterType type);
    void Compile() const;

    std::string m_name;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorState> m_states;
    std::deque<AnimatorTransition> m_transitions;  // stable addresses
    std::vector<const AnimatorTransition*> m_anyState;
    int m_defaultState = 0;
    mutable bool m_compiled = false;
    mutable std::vector<std::string> m_boneSlots;
    mutable std::vector<std::vector<int>> m_slotTracks;
};

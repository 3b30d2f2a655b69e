/*
 * Plays an AnimatorController's state machine on the bones below one object. Each Advance moves
 * the clock of the current state, fires the events it passed, then either continues a running
 * crossfade or looks for a new transition, and last writes the blended pose. Parameters set by
 * game code wait in m_values, which runs parallel to the controller's parameter list, until the
 * transition conditions read them. Events can call back into Play, Rebind or SetController; these
 * raise m_generation, which tells an Advance in progress to stop.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

int Animator::StringToHash(std::string_view name) { return static_cast<int>(HashName(name)); }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Bones go back to rest before the slots are dropped, because the next Bind records whatever
    // pose it finds as the rest pose. Without this, a half-played swing would become the new rest.
    if (m_bound)
        for (Slot& s : m_slots)
            if (s.bone) {
                s.bone->SetLocalPosition(s.restPosition);
                s.bone->SetLocalRotation(s.restRotation);
            }
    m_controller = std::move(controller);
    m_slots.clear();
    m_bound = false;
    m_values.clear();
    if (m_controller) {
        // Problems are only logged; the controller is used all the same.
        std::string problems = m_controller->Validate();
        if (!problems.empty()) Log::Error("animator on '{}': {}", gameObject().name, problems);
        for (const AnimatorParameter& p : m_controller->parameters())
            m_values.push_back(Value{p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    // No state is entered yet. The first Advance binds the bones and enters the default state,
    // unless Play or Rebind does so earlier.
    m_state = -1;
    m_next = -1;
    ++m_generation;
}

// Turns a parameter hash into an index into m_values, or -1 when there is no controller, no such
// parameter or a different type. The setters then do nothing, and the integer and float getters
// return zero.
int Animator::Param(int id, AnimatorParameterType want, const char* op) const {
    if (!m_controller) return -1;
    const int i = m_controller->ParameterIndex(id);
    const bool ok = i >= 0 && m_controller->parameters()[static_cast<size_t>(i)].type == want;
    // Warns once per id, since callers may repeat the same call each frame.
    if (!ok && std::find(m_warned.begin(), m_warned.end(), id) == m_warned.end()) {
        m_warned.push_back(id);
        if (i < 0)
            Log::Warn("animator on '{}': {} of a parameter that does not exist (hash {})", gameObject().name, op, id);
        else
            Log::Warn("animator on '{}': {} does not fit the type of parameter '{}'", gameObject().name, op,
                      m_controller->parameters()[static_cast<size_t>(i)].name);
    }
    return ok ? i : -1;
}

void Animator::SetBool(int id, bool value) {
    if (int i = Param(id, AnimatorParameterType::Bool, "SetBool"); i >= 0) m_values[static_cast<size_t>(i)].b = value;
}
void Animator::SetInteger(int id, int value) {
    if (int i = Param(id, AnimatorParameterType::Int, "SetInteger"); i >= 0) m_values[static_cast<size_t>(i)].i = value;
}
void Animator::SetFloat(int id, float value) {
    if (int i = Param(id, AnimatorParameterType::Float, "SetFloat"); i >= 0) m_values[static_cast<size_t>(i)].f = value;
}
// The trigger stays pending until a transition that has it as a condition starts, or until
// ResetTrigger clears it.
void Animator::SetTrigger(int id) {
    if (int i = Param(id, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) m_values[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(int id) {
    if (int i = Param(id, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        m_values[static_cast<size_t>(i)].b = false;
}
bool Animator::GetBool(int id) const {
    if (!m_controller) return false;
    const int i = m_controller->ParameterIndex(id);
    // Param is called here only for its warning; the comma expression then returns false.
    if (i < 0) return Param(id, AnimatorParameterType::Bool, "GetBool"), false;
    return m_values[static_cast<size_t>(i)].b;  // a trigger reads as its pending state
}
int Animator::GetInteger(int id) const {
    int i = Param(id, AnimatorParameterType::Int, "GetInteger");
    return i < 0 ? 0 : m_values[static_cast<size_t>(i)].i;
}
float Animator::GetFloat(int id) const {
    int i = Param(id, AnimatorParameterType::Float, "GetFloat");
    return i < 0 ? 0.f : m_values[static_cast<size_t>(i)].f;
}
bool Animator::HasParameter(int id) const { return m_controller && m_controller->ParameterIndex(id) >= 0; }

// Looks up the controller's bones and records their current local pose as rest. The controller
// must be set.
void Animator::Bind() {
    m_bound = true;
    m_slots.assign(m_controller->boneSlots().size(), Slot{});
    const auto& names = m_controller->boneSlots();
    for (size_t i = 0; i < names.size(); ++i) {
        Transform* t = names[i].empty() ? &transform() : transform().FindDeep(names[i]);
        if (!t) {
            Log::Warn("animator on '{}': controller '{}' animates bone '{}', which is not under it", gameObject().name,
                      m_controller->name(), names[i]);
            // The slot stays in place with a null bone, so slot indices still match the
            // controller's slotTracks; ApplyPose skips it.
            continue;
        }
        m_slots[i] = Slot{t, t->localPosition(), t->localRotation()};
    }
}

// Needs a controller with at least one state, which the callers check, as the clamp would
// otherwise have an upper bound of -1.
void Animator::EnterDefault() {
    const int n = static_cast<int>(m_controller->states().size());
    m_state = std::clamp(m_controller->defaultState(), 0, n - 1);
    m_time = 0.0;
    m_entered = true;
    m_next = -1;
}

// Starts over as if the controller had just been set, but binds and enters the default state at
// once. Restoring the bones has to come before Bind for the same reason as in SetController.
void Animator::Rebind() {
    if (m_bound)
        for (Slot& s : m_slots)
            if (s.bone) {
                s.bone->SetLocalPosition(s.restPosition);
                s.bone->SetLocalRotation(s.restRotation);
            }
    m_bound = false;
    m_state = -1;
    m_next = -1;
    ++m_generation;
    if (!m_controller) return;
    const auto& ps = m_controller->parameters();
    for (size_t i = 0; i < ps.size(); ++i) m_values[i] = Value{ps[i].defaultFloat, ps[i].defaultInt, ps[i].defaultBool};
    if (m_controller->states().empty()) return;
    Bind();
    EnterDefault();
}

// Jumps without a fade and drops any crossfade under way. Parameters and pending triggers are
// kept, and the pose changes only at the next Advance.
void Animator::Play(int stateHash, float normalizedTime) {
    if (!m_controller) return;
    const int s = m_controller->FindStateByHash(stateHash);
    if (s < 0) {
        Log::Warn("animator on '{}': Play of a state that does not exist (hash {})", gameObject().name, stateHash);
        return;
    }
    if (!m_bound) Bind();
    m_state = s;
    // The start is a fraction of the clip: 0.5 of a 2 s clip begins at 1 s.
    m_time = static_cast<double>(normalizedTime) * ClipLength(s);
    m_entered = true;
    m_next = -1;
    ++m_generation;
}

// A state without a clip counts as 1 s long, so normalized times stay defined and its exit time
// reads as seconds.
float Animator::ClipLength(int state) const {
    const auto& clip = m_controller->states()[static_cast<size_t>(state)].clip;
    return clip ? clip->length() : 1.f;
}

// During a crossfade this is still the outgoing state; the target shows in nextStateHash until the
// fade ends. 0 means no state.
int Animator::currentStateHash() const {
    return m_controller && m_state >= 0 ? m_controller->states()[static_cast<size_t>(m_state)].hash : 0;
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return m_controller && m_state >= 0 ? m_controller->states()[static_cast<size_t>(m_state)].name : none;
}

int Animator::nextStateHash() const {
    return m_controller && m_next >= 0 ? m_controller->states()[static_cast<size_t>(m_next)].hash : 0;
}

// Not wrapped, so 2.25 means a quarter into the third loop.
float Animator::normalizedTime() const {
    if (!m_controller || m_state < 0) return 0.f;
    return static_cast<float>(m_time / ClipLength(m_state));
}

// All conditions must hold, and an empty list holds at once, which leaves the exit time to decide.
// A condition on an unknown parameter blocks the transition.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int i = m_controller->ParameterIndex(c.parameter);
        if (i < 0) return false;
        const Value& v = m_values[static_cast<size_t>(i)];
        const AnimatorParameterType type = m_controller->parameters()[static_cast<size_t>(i)].type;
        const float x = type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
            case AnimatorConditionMode::Less: ok = x < c.threshold; break;
            case AnimatorConditionMode::Equals:
                // Thresholds are stored as floats, so for an integer parameter the threshold is
                // rounded and compared as an integer.
                ok = type == AnimatorParameterType::Int ? v.i == static_cast<int>(std::lround(c.threshold)) : x == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = type == AnimatorParameterType::Int ? v.i != static_cast<int>(std::lround(c.threshold)) : x != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double prev, double cur) const {
    if (!t.hasExitTime) return true;
    const double len = ClipLength(m_state);
    const double p = prev / len, c = cur / len, e = t.exitTime;
    const auto& clip = m_controller->states()[static_cast<size_t>(m_state)].clip;
    // On a looping clip an exit time below 1 comes round once per loop.
    if (clip && clip->isLooping() && e < 1.0) return std::floor(c - e) > std::floor(p - e) || (m_entered && p == e);
    // Here the exit time stays reached once passed, so a condition that turns true later can still
    // start the transition.
    return c >= e;
}

// The first match in list order wins, and transitions from any state go before the state's own.
const AnimatorTransition* Animator::ChooseTransition(double prev, double cur) const {
    for (const AnimatorTransition* t : m_controller->anyStateTransitions()) {
        // Without this guard a condition that stays true would restart the state again and again.
        if (t->to == m_state && !t->canTransitionToSelf) continue;
        if (ConditionsHold(*t) && ExitTimeReached(*t, prev, cur)) return t;
    }
    for (const AnimatorTransition* t : m_controller->states()[static_cast<size_t>(m_state)].transitions)
        if (ConditionsHold(*t) && ExitTimeReached(*t, prev, cur)) return t;
    return nullptr;
}

// Uses up only the triggers this transition tests; others stay pending. Since it runs after the
// choice is made, a trigger is not lost while its transition still waits for the exit time.
void Animator::StartTransition(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const int i = m_controller->ParameterIndex(c.parameter);
        if (i >= 0 && m_controller->parameters()[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
            m_values[static_cast<size_t>(i)].b = false;
    }
    const int to = std::clamp(t.to, 0, static_cast<int>(m_controller->states().size()) - 1);
    // The offset is a fraction of the target's length: 0.25 of a 2 s clip starts at 0.5 s.
    const double start = static_cast<double>(t.offset) * ClipLength(to);
    if (t.duration <= 0.f) {
        m_state = to;
        m_time = start;
        m_entered = true;
        m_next = -1;
        return;
    }
    // m_state remains the outgoing state until Advance completes the fade.
    m_next = to;
    m_nextTime = start;
    m_nextEntered = true;
    m_fade = 0.f;
    m_fadeDuration = t.duration;
}

// Sends the events between two unwrapped times to the object's components. Returns false when a
// handler switched the state, the controller or the binding, or disabled the animator; the
// remaining events are then dropped.
bool Animator::FireEvents(int state, double from, double to, bool includeFrom) {
    const AnimationClip* clip = m_controller->states()[static_cast<size_t>(state)].clip.get();
    if (!clip || clip->events().empty()) return true;
    const unsigned gen = m_generation;
    GameObject& go = gameObject();
    return clip->ForEachEventPassed(from, to, includeFrom, [&](const AnimationEvent& e) {
        go.SendMessage(e.function);
        return m_generation == gen && isActiveAndEnabled();
    });
}

void Animator::Advance(float dt) {
    if (!m_controller || m_controller->states().empty()) return;
    if (!m_bound) Bind();
    if (m_state < 0) EnterDefault();
    const unsigned gen = m_generation;
    // Negative time and speeds count as 0, because the event search expects time to run forward.
    // With dt 0.02, speed 2 and state speed 0.5 the clip moves 0.02 s.
    const double step = static_cast<double>(std::max(dt, 0.f)) * std::max(speed, 0.f);
    const auto& states = m_controller->states();

    const double prev = m_time;
    const double cur = prev + step * std::max(states[static_cast<size_t>(m_state)].speed, 0.f);
    const bool enteredNow = m_entered;
    // Stored before the events fire, so a handler reads the new time, and a handler that calls
    // Play is not overwritten afterwards.
    m_time = cur;
    // On false, states and the saved times may belong to a replaced controller or state, so
    // nothing after this point may use them.
    if (!FireEvents(m_state, prev, cur, enteredNow)) return;
    if (gen != m_generation) return;

    // While a crossfade runs no transition is chosen, so it cannot be interrupted, and both states
    // keep firing their events.
    if (m_next >= 0) {
        const double np = m_nextTime;
        const double nc = np + step * std::max(states[static_cast<size_t>(m_next)].speed, 0.f);
        const bool nIncl = m_nextEntered;
        m_nextEntered = false;
        m_nextTime = nc;
        const int next = m_next;
        if (!FireEvents(next, np, nc, nIncl)) return;
        if (gen != m_generation) return;
        // The fade follows the animator's speed but not the speeds of the states. A 0.05 s step in
        // a 0.2 s fade adds 0.25.
        m_fade += static_cast<float>(step) / m_fadeDuration;
        if (m_fade >= 1.f) {
            m_state = m_next;
            m_time = m_nextTime;
            m_next = -1;
        }
        // The target's opening events have already fired during the fade, so they must not fire
        // again once it is the current state.
        m_entered = false;
    } else {
        const AnimatorTransition* t = ChooseTransition(prev, cur);
        // ChooseTransition still reads the flag and StartTransition may set it for the new state,
        // so it has to be cleared between the two.
        m_entered = false;
        if (t) StartTransition(*t);
    }
    ApplyPose();
}

// Samples the current state and, during a crossfade, the next one, then blends them by w for each
// bone.
void Animator::ApplyPose() {
    const auto& states = m_controller->states();
    const AnimatorState& a = states[static_cast<size_t>(m_state)];
    const std::vector<int>& ta = m_controller->slotTracks(m_state);
    const AnimationClip* ca = a.clip.get();
    const float timeA = ca ? ca->WrapTime(static_cast<float>(m_time)) : 0.f;

    const AnimationClip* cb = nullptr;
    const std::vector<int>* tb = nullptr;
    float timeB = 0.f, w = 0.f;
    if (m_next >= 0) {
        cb = states[static_cast<size_t>(m_next)].clip.get();
        tb = &m_controller->slotTracks(m_next);
        timeB = cb ? cb->WrapTime(static_cast<float>(m_nextTime)) : 0.f;
        w = std::clamp(m_fade, 0.f, 1.f);
    }

    for (size_t s = 0; s < m_slots.size(); ++s) {
        Slot& slot = m_slots[s];
        if (!slot.bone) continue;
        const int ia = ca ? ta[s] : -1;
        const int ib = cb ? (*tb)[s] : -1;
        // A bone that neither clip animates is left as it is.
        if (ia < 0 && ib < 0) continue;

        // A clip that lacks keys for the bone supplies the rest pose, so a crossfade blends
        // towards or away from rest. hasPos is only ever set, so position keys in either clip are
        // enough.
        auto sample = [&](const AnimationClip* clip, int track, float t, Quaternion& rot, Vector3& pos, bool& hasPos) {
            rot = slot.restRotation;
            pos = slot.restPosition;
            if (track < 0) return;
            const BoneTrack& bt = clip->tracks()[static_cast<size_t>(track)];
            if (!bt.rotations.empty()) rot = AnimationClip::Sample(bt.rotations, t, clip->length(), clip->isLooping());
            if (!bt.positions.empty()) {
                hasPos = true;
                Vector3 v = AnimationClip::Sample(bt.positions, t, clip->length(), clip->isLooping());
                // With rest height 0.5, offset 0.1 and positionScale 2 the bone ends up at 0.7.
                // Absolute positions are not scaled.
                pos = bt.positionsAreOffsets ? slot.restPosition + v * positionScale : v;
            }
        };
        Quaternion ra, rb;
        Vector3 pa, pb;
        bool hasPos = false;
        sample(ca, ia, timeA, ra, pa, hasPos);
        if (m_next >= 0) {
            sample(cb, ib, timeB, rb, pb, hasPos);
            ra = glm::slerp(ra, rb, w);
            pa = pa + (pb - pa) * w;
        }
        slot.bone->SetLocalRotation(ra);
        // With rotation keys alone the position is not written, so a position set by other code
        // survives.
        if (hasPos) slot.bone->SetLocalPosition(pa);
    }
}

void Animator::OnEnable() {
    m_system = AnimationSystem::Of(gameObject());
    if (m_system)
        m_system->Register(*this);
    else
        Log::Warn("animator on '{}': the engine has no AnimationSystem, so it will not play", gameObject().name);
}

// Only playback stops: state, time, parameters and binding remain, so enabling again resumes where
// it left off.
void Animator::OnDisable() {
    if (m_system) m_system->Unregister(*this);
    m_system = nullptr;
}

// After OnDisable m_system is already null and this does nothing; otherwise it keeps the system
// from holding a pointer to a destroyed animator.
void Animator::OnDestroy() {
    if (m_system) m_system->Unregister(*this);
    m_system = nullptr;
}

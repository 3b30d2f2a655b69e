/*
 * Stores an animation graph of parameters, states and transitions, and looks its entries up by
 * name hash. The graph is built either by direct Add calls or by FromJson, which makes the same
 * calls and then runs Validate on the result. States hold pointers to transitions owned by one
 * shared deque, so a state must exist before a transition can leave it. Two lookup tables that
 * match clip tracks to bones are derived from the states on first request and dropped whenever a
 * state is added.
 */
#include "platform/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

int AnimatorController::AddParameter(std::string_view name, AnimatorParameterType type) {
    const int hash = Animator::StringToHash(name);
    // A second declaration with the same hash keeps its place in the list, so indices already
    // handed out stay correct. Only the type changes here; the typed Add methods then write the
    // default that belongs to the new type.
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].hash == hash) {
            Log::Error("controller '{}': parameter '{}' added twice", m_name, name);
            m_parameters[i].type = type;
            return hash;
        }
    AnimatorParameter p;
    p.name = std::string(name);
    p.hash = hash;
    p.type = type;
    m_parameters.push_back(std::move(p));
    return hash;
}

int AnimatorController::AddBool(std::string_view name, bool value) {
    int h = AddParameter(name, AnimatorParameterType::Bool);
    // The index can't be -1 here, because AddParameter has either just appended this hash or found
    // it.
    m_parameters[static_cast<size_t>(ParameterIndex(h))].defaultBool = value;
    return h;
}
int AnimatorController::AddInt(std::string_view name, int value) {
    int h = AddParameter(name, AnimatorParameterType::Int);
    m_parameters[static_cast<size_t>(ParameterIndex(h))].defaultInt = value;
    return h;
}
int AnimatorController::AddFloat(std::string_view name, float value) {
    int h = AddParameter(name, AnimatorParameterType::Float);
    m_parameters[static_cast<size_t>(ParameterIndex(h))].defaultFloat = value;
    return h;
}
int AnimatorController::AddTrigger(std::string_view name) { return AddParameter(name, AnimatorParameterType::Trigger); }

// Names aren't checked for duplicates, and a lookup by hash returns the first match, so a second
// state with the same name can be reached only by its index. A null clip is accepted.
int AnimatorController::AddState(std::string_view name, std::shared_ptr<const AnimationClip> clip, float speed) {
    AnimatorState s;
    s.name = std::string(name);
    s.hash = Animator::StringToHash(name);
    s.clip = std::move(clip);
    s.speed = speed;
    m_states.push_back(std::move(s));
    // The bone tables have one row per state and depend on the clips, so they are rebuilt on the
    // next request. Parameters and transitions don't affect them and leave this flag alone.
    m_compiled = false;
    return static_cast<int>(m_states.size()) - 1;
}

AnimatorTransition& AnimatorController::AddTransition(int from, int to) {
    // The transition is built in place in the deque, and growth at the end doesn't move existing
    // elements. That keeps both the pointers held by the states and the returned reference valid
    // while more transitions are added; a vector would break them when it reallocates.
    m_transitions.emplace_back();
    AnimatorTransition& t = m_transitions.back();
    t.from = from;
    t.to = to;
    // With a bad source index the transition stays in the deque, so the returned reference can
    // still be filled in, but no state lists it. The destination isn't checked here; Validate does
    // that.
    if (from >= 0 && from < static_cast<int>(m_states.size()))
        m_states[static_cast<size_t>(from)].transitions.push_back(&t);
    else
        Log::Error("controller '{}': transition from unknown state {}", m_name, from);
    return t;
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(int to) {
    m_transitions.emplace_back();
    AnimatorTransition& t = m_transitions.back();
    t.from = AnimatorTransition::kAnyState;
    t.to = to;
    m_anyState.push_back(&t);
    return t;
}

// The result points into a vector, so adding another parameter may invalidate it. Null means the
// hash is unknown.
const AnimatorParameter* AnimatorController::FindParameter(int hash) const {
    int i = ParameterIndex(hash);
    return i < 0 ? nullptr : &m_parameters[static_cast<size_t>(i)];
}

int AnimatorController::ParameterIndex(int hash) const {
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const { return FindStateByHash(Animator::StringToHash(name)); }

int AnimatorController::FindStateByHash(int hash) const {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// Builds both tables in two passes, since a row's width is known only once the bones of all clips
// are collected. For example, if state 0 has tracks hip, arm and state 1 has arm, leg, the slots
// become hip, arm, leg and the rows are {0, 1, -1} and {-1, 0, 1}. It is const and writes only
// mutable members, so the accessors can call it on a shared const controller.
void AnimatorController::Compile() const {
    if (m_compiled) return;
    m_boneSlots.clear();
    for (const AnimatorState& s : m_states) {
        if (!s.clip) continue;
        for (const BoneTrack& t : s.clip->tracks())
            if (std::find(m_boneSlots.begin(), m_boneSlots.end(), t.bone) == m_boneSlots.end())
                m_boneSlots.push_back(t.bone);
    }
    // Rows start at -1, so a state without a clip keeps a full-width row that names no track, and
    // slot indices fit every row.
    m_slotTracks.assign(m_states.size(), std::vector<int>(m_boneSlots.size(), -1));
    for (size_t si = 0; si < m_states.size(); ++si) {
        const AnimationClip* clip = m_states[si].clip.get();
        if (!clip) continue;
        for (size_t ti = 0; ti < clip->tracks().size(); ++ti) {
            // The search can't miss, because the first pass added every bone of every clip. If a
            // clip has two tracks for one bone, the later one overwrites the earlier.
            auto it = std::find(m_boneSlots.begin(), m_boneSlots.end(), clip->tracks()[ti].bone);
            m_slotTracks[si][static_cast<size_t>(it - m_boneSlots.begin())] = static_cast<int>(ti);
        }
    }
    m_compiled = true;
}

const std::vector<std::string>& AnimatorController::boneSlots() const {
    Compile();
    return m_boneSlots;
}

const std::vector<int>& AnimatorController::slotTracks(int state) const {
    Compile();
    // An index outside the states throws std::out_of_range. A negative one does too, since the
    // cast turns it into a huge unsigned value.
    return m_slotTracks.at(static_cast<size_t>(state));
}

std::string AnimatorController::Validate() const {
    std::string out;
    // Each problem is appended with its own ending, so an empty result means that no check failed
    // and callers need only test for that.
    auto problem = [&](const std::string& s) { out += "controller '" + m_name + "': " + s + "; "; };
    if (m_states.empty()) problem("has no states");
    // Skipped when there are no states: any default would be out of range then, and the cause is
    // already reported.
    if (!m_states.empty() && (m_defaultState < 0 || m_defaultState >= static_cast<int>(m_states.size())))
        problem(fmt::format("default state {} does not exist", m_defaultState));
    for (const AnimatorState& s : m_states) {
        if (s.clip) {
            std::string c = s.clip->Validate();
            if (!c.empty()) problem("state '" + s.name + "': " + c);
        }
        if (s.speed < 0.f) problem("state '" + s.name + "' has a negative speed");
    }
    for (const AnimatorTransition& t : m_transitions) {
        std::string where = t.from < 0 ? std::string("any state")
                            : t.from < static_cast<int>(m_states.size()) ? "'" + m_states[static_cast<size_t>(t.from)].name + "'"
                                                                          : fmt::format("state {}", t.from);
        if (t.to < 0 || t.to >= static_cast<int>(m_states.size()))
            problem(fmt::format("transition from {} goes to unknown state {}", where, t.to));
        // Such a transition would have nothing to hold it back.
        if (!t.hasExitTime && t.conditions.empty())
            problem("transition from " + where + " has neither conditions nor an exit time");
        for (const AnimatorCondition& c : t.conditions) {
            const AnimatorParameter* p = FindParameter(c.parameter);
            if (!p) {
                problem(fmt::format("transition from {} tests an unknown parameter (hash {})", where, c.parameter));
                // The mode check below reads the parameter's type, so an unknown one has to stop
                // here.
                continue;
            }
            const bool boolish = p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
            const bool flagMode = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
            // Bool and trigger parameters take only If and IfNot, while ints and floats take only
            // the comparisons. Greater on a bool gives true != false and is reported; Greater on
            // an int gives false != false and passes.
            if (boolish != flagMode)
                problem("transition from " + where + ": condition mode does not fit parameter '" + p->name + "'");
        }
        if (t.duration < 0.f) problem("transition from " + where + " has a negative duration");
    }
    return out;
}

namespace {
using nlohmann::json;

// Matches the exact, case-sensitive spelling. On false, m is left untouched, and FromJson passes
// an uninitialised variable, so the result must be tested before m is used.
bool ReadMode(const std::string& s, AnimatorConditionMode& m) {
    static const std::pair<const char*, AnimatorConditionMode> modes[] = {
        {"if", AnimatorConditionMode::If},         {"ifNot", AnimatorConditionMode::IfNot},
        {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
        {"equals", AnimatorConditionMode::Equals}, {"notEqual", AnimatorConditionMode::NotEqual},
    };
    for (auto& [n, v] : modes)
        if (s == n) {
            m = v;
            return true;
        }
    return false;
}
}  // namespace

// {"name": "...", "parameters": [{"name": "Walk", "type": "bool", "default": false}],
//  "states": [{"name": "Idle", "clip": "Idle", "speed": 1}], "default": "Idle",
//  "transitions": [{"from": "Idle" | "any", "to": "Walk", "exitTime": 0.9, "duration": 0.1,
//                   "offset": 0, "toSelf": false, "conditions": [{"param": "Walk", "mode": "if", "value": 0}]}]}
std::shared_ptr<AnimatorController> AnimatorController::FromJson(
    std::string_view text, const std::vector<std::shared_ptr<const AnimationClip>>& clips, std::string& error,
    std::string_view sourceName) {
    const std::string src(sourceName);
    // With exceptions switched off, malformed text yields a discarded value, which the next test
    // turns into an error message.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = src + ": not a JSON object";
        return nullptr;
    }
    auto fail = [&](const std::string& where, const std::string& why) {
        error = src + ": " + where + ": " + why;
        return nullptr;
    };
    // Values of the wrong type, such as a string for "speed", make the JSON library throw. The
    // handler below converts that into the same null-plus-error result as the explicit checks.
    try {
        auto c = std::make_shared<AnimatorController>(doc.value("name", src));
        if (doc.contains("parameters")) {
            const json& ps = doc.at("parameters");
            if (!ps.is_array()) return fail("parameters", "expected an array");
            for (size_t i = 0; i < ps.size(); ++i) {
                const json& p = ps[i];
                const std::string where = fmt::format("parameters[{}]", i);
                if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
                    return fail(where, "needs a string \"name\"");
                const std::string name = p["name"];
                const std::string type = p.value("type", "");
                // Tested before adding, because AddParameter would only log a duplicate and change
                // the type of the first. The test compares hashes, so two different names that
                // share a hash are refused too.
                if (c->ParameterIndex(Animator::StringToHash(name)) >= 0)
                    return fail(where, "parameter '" + name + "' is declared twice");
                if (type == "bool")
                    c->AddBool(name, p.value("default", false));
                else if (type == "int")
                    c->AddInt(name, p.value("default", 0));
                else if (type == "float")
                    c->AddFloat(name, p.value("default", 0.f));
                else if (type == "trigger")
                    c->AddTrigger(name);
                else
                    return fail(where, "type '" + type + "' is not bool, int, float or trigger");
            }
        }
        if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
            return fail("states", "expected a non-empty array");
        const json& ss = doc["states"];
        for (size_t i = 0; i < ss.size(); ++i) {
            const json& s = ss[i];
            const std::string where = fmt::format("states[{}]", i);
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                return fail(where, "needs a string \"name\"");
            const std::string name = s["name"];
            if (c->FindState(name) >= 0) return fail(where, "state '" + name + "' is declared twice");
            std::shared_ptr<const AnimationClip> clip;
            if (s.contains("clip")) {
                const std::string cn = s.at("clip").get<std::string>();
                // The loop runs to the end, so if several clips share the name the last one is
                // used. Null entries are skipped.
                for (auto& k : clips)
                    if (k && k->name() == cn) clip = k;
                if (!clip) return fail(where, "unknown clip '" + cn + "'");
            }
            const float speed = s.value("speed", 1.f);
            if (speed < 0.f) return fail(where, "speed is negative");
            c->AddState(name, clip, speed);
        }
        // Without this key the default index stays 0, the first state in the array.
        if (doc.contains("default")) {
            const std::string d = doc.at("default").get<std::string>();
            const int i = c->FindState(d);
            if (i < 0) return fail("default", "unknown state '" + d + "'");
            c->SetDefaultState(i);
        }
        if (doc.contains("transitions")) {
            const json& ts = doc.at("transitions");
            if (!ts.is_array()) return fail("transitions", "expected an array");
            for (size_t i = 0; i < ts.size(); ++i) {
                const json& t = ts[i];
                const std::string where = fmt::format("transitions[{}]", i);
                if (!t.is_object()) return fail(where, "expected an object");
                const std::string from = t.value("from", "");
                const std::string to = t.value("to", "");
                const int toIndex = c->FindState(to);
                if (toIndex < 0) return fail(where, "unknown destination state '" + to + "'");
                AnimatorTransition* tr = nullptr;
                // The word "any" is tested before state names, so a state called "any" can't be
                // named as a source.
                if (from == "any") {
                    tr = &c->AddAnyStateTransition(toIndex);
                } else {
                    const int fromIndex = c->FindState(from);
                    if (fromIndex < 0) return fail(where, "unknown source state '" + from + "'");
                    tr = &c->AddTransition(fromIndex, toIndex);
                }
                // The key's presence matters, not its value: 0 still switches the exit time on,
                // while leaving the key out makes the transition depend on conditions alone.
                if (t.contains("exitTime")) tr->ExitTime(t["exitTime"].get<float>());
                tr->duration = t.value("duration", 0.f);
                tr->offset = t.value("offset", 0.f);
                tr->canTransitionToSelf = t.value("toSelf", false);
                if (t.contains("conditions")) {
                    const json& cs = t["conditions"];
                    if (!cs.is_array()) return fail(where + ".conditions", "expected an array");
                    for (size_t k = 0; k < cs.size(); ++k) {
                        const json& cd = cs[k];
                        const std::string cw = fmt::format("{}.conditions[{}]", where, k);
                        if (!cd.is_object()) return fail(cw, "expected an object");
                        const std::string pn = cd.value("param", "");
                        const int ph = Animator::StringToHash(pn);
                        if (c->ParameterIndex(ph) < 0) return fail(cw, "unknown parameter '" + pn + "'");
                        AnimatorConditionMode m;
                        // A missing mode reads as "if", so a bool or trigger condition needs only
                        // its parameter name.
                        if (!ReadMode(cd.value("mode", "if"), m))
                            return fail(cw, "mode '" + cd.value("mode", "") + "' is not one of if, ifNot, greater, less, equals, notEqual");
                        tr->When(ph, m, cd.value("value", 0.f));
                    }
                }
            }
        }
        // Catches what the reading above lets through: negative durations, modes that don't fit
        // their parameter, transitions with neither conditions nor exit time, and faults reported
        // by the clips. Any of these rejects the whole controller.
        std::string problems = c->Validate();
        if (!problems.empty()) {
            error = src + ": " + problems;
            return nullptr;
        }
        return c;
    } catch (const json::exception& e) {
        error = src + ": " + e.what();
        return nullptr;
    }
}

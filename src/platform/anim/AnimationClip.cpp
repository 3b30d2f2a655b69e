/*
 * Builds keyframed clips and samples them. The authoring calls clamp each time into the clip and
 * insert keys and events in time order, which lets sampling find its segment by binary search.
 * Mistakes do not stop the build: they are logged or collected in m_problems, and Validate returns
 * them later. Playback first maps its running time into the clip with WrapTime and then passes the
 * result to Sample.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

// Written as a negated comparison so that NaN is rejected too. The length must stay positive
// because WrapTime and the animator divide by it.
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : m_name(std::move(name)), m_length(length), m_loop(loop) {
    if (!(m_length > 0.f)) {
        m_problems += fmt::format("clip '{}': length {} is not positive (set to 1 s); ", m_name, length);
        m_length = 1.f;
    }
}

// Finds the bone's track or appends an empty one. The reference points into m_tracks, so it is
// good only until another new bone is added.
BoneTrack& AnimationClip::TrackFor(std::string_view bone) {
    for (BoneTrack& t : m_tracks)
        if (t.bone == bone) return t;
    m_tracks.push_back(BoneTrack{std::string(bone), {}, {}, false});
    return m_tracks.back();
}

const BoneTrack* AnimationClip::FindTrack(std::string_view bone) const {
    for (const BoneTrack& t : m_tracks)
        if (t.bone == bone) return &t;
    return nullptr;
}

float AnimationClip::ClampTime(float time, const char* what, std::string_view bone) {
    if (time >= 0.f && time <= m_length) return time;
    const float c = std::clamp(time, 0.f, m_length);
    std::string msg = fmt::format("clip '{}': {} '{}' at {} s lies outside 0..{} s (clamped)", m_name, what, bone,
                                  time, m_length);
    Log::Error("{}", msg);
    m_problems += msg + "; ";
    return c;
}

namespace {
template <class K, class V>
void InsertKey(std::vector<K>& keys, float time, const V& v) {
    // lower_bound finds the first key not earlier than time, so the list stays sorted whatever the
    // order of calls. A key at exactly the same time has its value replaced, which keeps key times
    // distinct.
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const K& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time)
        it->value = v;
    else
        keys.insert(it, K{time, v});
}
}  // namespace

AnimationClip& AnimationClip::Rotate(std::string_view bone, float time, const Vector3& eulerDeg) {
    return RotateTo(bone, time, Quat::Euler(eulerDeg));
}

AnimationClip& AnimationClip::RotateTo(std::string_view bone, float time, const Quaternion& q) {
    time = ClampTime(time, "rotation key of", bone);
    // Slerp needs unit quaternions, so keys are normalized once here and not at each sample.
    InsertKey(TrackFor(bone).rotations, time, glm::normalize(q));
    return *this;
}

AnimationClip& AnimationClip::Move(std::string_view bone, float time, const Vector3& localPosition) {
    time = ClampTime(time, "position key of", bone);
    BoneTrack& t = TrackFor(bone);
    if (t.positionsAreOffsets && !t.positions.empty()) {
        m_problems += fmt::format("clip '{}': bone '{}' mixes absolute and offset positions; ", m_name, bone);
        Log::Error("clip '{}': bone '{}' mixes absolute and offset position keys", m_name, bone);
    }
    // The flag belongs to the whole track, so the latest call decides how all position keys of the
    // bone are read, earlier ones included.
    t.positionsAreOffsets = false;
    InsertKey(t.positions, time, localPosition);
    return *this;
}

AnimationClip& AnimationClip::Offset(std::string_view bone, float time, const Vector3& offsetFromRest) {
    time = ClampTime(time, "position key of", bone);
    BoneTrack& t = TrackFor(bone);
    if (!t.positionsAreOffsets && !t.positions.empty()) {
        m_problems += fmt::format("clip '{}': bone '{}' mixes absolute and offset positions; ", m_name, bone);
        Log::Error("clip '{}': bone '{}' mixes absolute and offset position keys", m_name, bone);
    }
    t.positionsAreOffsets = true;
    InsertKey(t.positions, time, offsetFromRest);
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string_view function) {
    if (function.empty()) {
        m_problems += fmt::format("clip '{}': event at {} s has no function name; ", m_name, time);
        Log::Error("clip '{}': event at {} s has no function name", m_name, time);
        return *this;
    }
    time = ClampTime(time, "event", function);
    AnimationEvent e{time, std::string(function), HashName(function)};
    // upper_bound puts a new event behind those with the same time, so simultaneous events fire in
    // the order they were added.
    auto it = std::upper_bound(m_events.begin(), m_events.end(), time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    m_events.insert(it, std::move(e));
    return *this;
}

// A looping clip maps its end to 0, while a non-looping one holds its last moment. fmod keeps the
// sign of t, so in a 2 s loop -0.5 first gives -0.5 and is then shifted to 1.5.
float AnimationClip::WrapTime(float t) const {
    if (m_loop) {
        float w = std::fmod(t, m_length);
        return w < 0.f ? w + m_length : w;
    }
    return std::clamp(t, 0.f, m_length);
}

namespace {
// Index i such that keys[i].time <= t < keys[i+1].time, or -1 before the first.
template <class K>
int Segment(const std::vector<K>& keys, float t) {
    // With keys at 0, 0.5 and 1, a time of 0.5 gives index 1, because a key's segment includes its
    // own start.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const K& k) { return x < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// Expects at least one key, sorted by time, and a t already wrapped into the clip. Between two
// keys it mixes by the fraction of the span covered; outside them a non-looping clip holds the
// nearest key.
template <class K, class V, class Mix>
V SampleKeys(const std::vector<K>& keys, float t, float length, bool loop, Mix mix) {
    if (keys.size() == 1) return keys[0].value;
    const int n = static_cast<int>(keys.size());
    const int i = Segment(keys, t);
    if (i >= 0 && i < n - 1) {
        const K& a = keys[static_cast<size_t>(i)];
        const K& b = keys[static_cast<size_t>(i + 1)];
        const float span = b.time - a.time;
        return mix(a.value, b.value, span > 0.f ? (t - a.time) / span : 0.f);
    }
    if (!loop) return i < 0 ? keys.front().value : keys.back().value;
    // Wrap from the last key to the first one across the loop point.
    const K& a = keys.back();
    const K& b = keys.front();
    // The gap runs from the last key over the loop point to the first. In a 2 s clip with its
    // first key at 0.5 and last at 1.5 the span is 1 s; t = 1.75 is 0.25 into it and t = 0.25 is
    // 0.75 into it.
    const float span = (length - a.time) + b.time;
    const float into = i < 0 ? (length - a.time) + t : t - a.time;
    return mix(a.value, b.value, span > 0.f ? into / span : 0.f);
}
}  // namespace

Quaternion AnimationClip::Sample(const std::vector<RotationKey>& keys, float t, float length, bool loop) {
    if (keys.empty()) return Quat::identity;
    return SampleKeys<RotationKey, Quaternion>(keys, t, length, loop,
                                               [](const Quaternion& a, const Quaternion& b, float u) {
                                                   return glm::slerp(a, b, u);
                                               });
}

Vector3 AnimationClip::Sample(const std::vector<PositionKey>& keys, float t, float length, bool loop) {
    if (keys.empty()) return Vector3(0.f);
    return SampleKeys<PositionKey, Vector3>(keys, t, length, loop,
                                            [](const Vector3& a, const Vector3& b, float u) { return a + (b - a) * u; });
}

// Includes what the authoring calls recorded, so a clip with a clamped time is still reported
// although it can play.
std::string AnimationClip::Validate() const {
    std::string out = m_problems;
    for (const BoneTrack& t : m_tracks)
        if (t.rotations.empty() && t.positions.empty())
            out += fmt::format("clip '{}': bone '{}' has no keys; ", m_name, t.bone);
    return out;
}

#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

struct RotationKey {
    float time;
    Quaternion value;
};
struct PositionKey {
    float time;
    Vector3 value;
};

// The keys of one bone, found by name under the animator's object ("" is the
// animator's own transform). Position keys are either absolute local positions
// or offsets from the bone's rest position; offsets are scaled by the
// animator's positionScale, so one clip fits skeletons of every size.
struct BoneTrack {
    std::string bone;
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;
    bool positionsAreOffsets = false;
};

// A named call at a clip time; the animator sends it to the components of its
// object once each time playback passes that time.
struct AnimationEvent {
    float time;
    std::string function;
    std::uint32_t hash;
};

// Keyframed local rotations and positions of named bones, sampled with
// linear interpolation (spherical for rotations). Keys may be added in any
// order. A looping clip wraps from its last key back to its first.
class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop);

    const std::string& name() const { return m_name; }
    float length() const { return m_length; }
    bool isLooping() const { return m_loop; }

    // Authoring. Rotations in Euler degrees (Z, then X, then Y) relative to
    // the bone's parent. Times outside [0, length] are clamped with an error.
    AnimationClip& Rotate(std::string_view bone, float time, const Vector3& eulerDeg);
    AnimationClip& RotateTo(std::string_view bone, float time, const Quaternion& q);
    AnimationClip& Move(std::string_view bone, float time, const Vector3& localPosition);
    AnimationClip& Offset(std::string_view bone, float time, const Vector3& offsetFromRest);
    AnimationClip& AddEvent(float time, std::string_view function);

    const std::vector<BoneTrack>& tracks() const { return m_tracks; }
    // Sorted by time.
    const std::vector<AnimationEvent>& events() const { return m_events; }
    const BoneTrack* FindTrack(std::string_view bone) const;

    // Local clip time for a playback time that may run past the end.
    float WrapTime(float t) const;
    static Quaternion Sample(const std::vector<RotationKey>& keys, float t, float length, bool loop);
    static Vector3 Sample(const std::vector<PositionKey>& keys, float t, float length, bool loop);

    // Calls fn(event) for each event passed by playback going from `from` to
    // `to` (seconds, unwrapped, to >= from): from is excluded unless
    // includeFrom. A looping clip passes its events once per loop. At most
    // maxPasses calls; returns false if fn asked to stop.
    template <class F>
    bool ForEachEventPassed(double from, double to, bool includeFrom, F&& fn, int maxPasses = 64) const;

    // Empty when the clip is sound; otherwise what is wrong, naming the clip.
    std::string Validate() const;

private:
    BoneTrack& TrackFor(std::string_view bone);
    float ClampTime(float time, const char* what, std::string_view bone);

    std::string m_name;
    float m_length;
    bool m_loop;
    std::vector<BoneTrack> m_tracks;
    std::vector<AnimationEvent> m_events;
    std::string m_problems;
};

template <class F>
bool AnimationClip::ForEachEventPassed(double from, double to, bool includeFrom, F&& fn, int maxPasses) const {
    if (m_events.empty() || to < from) return true;
    auto passed = [&](double t) { return (includeFrom ? t >= from : t > from) && t <= to; };
    if (!m_loop) {
        for (const AnimationEvent& e : m_events)
            if (passed(e.time)) {
                if (--maxPasses < 0) return true;
                if (!fn(e)) return false;
            }
        return true;
    }
    const double len = m_length;
    long cycle = static_cast<long>(std::floor(from / len));
    const long last = static_cast<long>(std::floor(to / len));
    for (; cycle <= last; ++cycle) {
        const double base = static_cast<double>(cycle) * len;
        for (const AnimationEvent& e : m_events) {
            if (passed(base + e.time)) {
                if (--maxPasses < 0) return true;
                if (!fn(e)) return false;
            }
        }
    }
    return true;
}

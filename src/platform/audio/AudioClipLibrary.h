#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

// Clips by name. The default library synthesises the game's effects at
// start-up from short envelopes of sine tones and noise (no sound files):
// "hit", "arrow_shot", "arrow_hit", "glass_break", "button", "win", "lose",
// "coin", "celebrate", "point"; the ones heard often also as variants
// "hit_2".."hit_4", "arrow_shot_2", "arrow_shot_3", "arrow_hit_2",
// "arrow_hit_3", "point_2", "point_3".
class AudioClipLibrary {
public:
    static AudioClipLibrary CreateDefault(unsigned seed = 7);

    void Add(AudioClipPtr clip);
    // Null (and one warning per name) when there is no such clip.
    AudioClipPtr Get(const std::string& name) const;
    bool Has(const std::string& name) const { return m_clips.count(name) != 0; }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, AudioClipPtr> m_clips;
    mutable std::vector<std::string> m_warned;
};

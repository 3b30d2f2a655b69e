#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class AudioSource;

// The sound switch and the game's short effects. The switch lives in the
// store under "key_sound" (0 or absent on, 1 off) and is read when the
// manager is created. Each effect kind has several synthesised variants, so
// a burst of hits does not sound like one sample looped. Every effect played
// is raised on OnPlayed and written to feedback.jsonl in the data folder (a
// headless run has no speaker); with sound off nothing plays or is written.
class SoundManager : public Component {
public:
    static constexpr const char* KEY_SOUND = "key_sound";
    static constexpr int SOUND_ON_STATE = 0;
    static constexpr int SOUND_OFF_STATE = 1;
    static constexpr const char* kJournal = "feedback.jsonl";

    // The fixed effects (button press, level won and lost, unit bought, enemy
    // unit killed, coins paid) and the clips played on a unit's own source.
    enum class Sfx { Button, Win, Lost, Celebrate, Point, CoinEffect, Hit, HitByArrow, Arrow, GlassBreak };
    static const char* KindName(Sfx s);

    struct Played {
        std::string kind;    // "hit", "button", ...
        std::string clip;    // the variant that sounded
        std::string source;  // the object whose source played it
    };
    static inline Event<const Played&> OnPlayed;
    // Effects played this run (the run report's).
    static inline int playedCount = 0;

    static SoundManager* Instance() { return s_instance.get(); }
    // Raised with the new state after every toggle.
    static inline Event<bool> OnSoundToggled;

    static inline bool isSoundOn = true;
    Ref<AudioSource> source;

    void Awake() override;

    void ToggleSound();
    // The stored switch.
    static bool IsSoundOn();
    // A fixed effect on the manager's source.
    static void PlaySound(Sfx s);
    // A unit's clip on that unit's own source (added on first use).
    static void PlaySound(GameObject& unit, Sfx s);
    // A source with its own clip (a Sound object), at pitch 1.
    static void PlaySound(AudioSource& audio);
    static void PlayButtonSound() { PlaySound(Sfx::Button); }
    // By clip name ("win", "lose", "coin", "arrow_shot", ...), for callers that name it.
    static void Play(const std::string& clip);

    // The variants of a kind in the manager's library: "hit", "hit_2", ...
    std::vector<AudioClipPtr> Variants(Sfx s) const;

private:
    void PlayOn(AudioSource& on, Sfx s, bool oneShot);
    AudioClipPtr PickVariant(Sfx s);
    static void Announce(const Played& p);

    static inline Ref<SoundManager> s_instance;
    int m_last[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    unsigned m_rng = 12345u;
};

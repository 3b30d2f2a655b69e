#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class AudioSource;

// The sound switch and the game's short effects. The switch lives in the
// store under "key_sound" (0 on, 1 off). Kept across scene loads.
class SoundManager : public Component {
public:
    static constexpr const char* KEY_SOUND = "key_sound";

    static SoundManager* Instance() { return s_instance.get(); }
    // Raised with the new state after every toggle.
    static inline Event<bool> OnSoundToggled;

    bool isSoundOn = true;
    Ref<AudioSource> source;

    void Awake() override;

    void ToggleSound();
    static bool IsSoundOn();
    // Plays a named effect ("button", "win", "lose", "coin") when sound is on.
    void PlaySound(const std::string& clip);
    // The button sound, from anywhere (does nothing without a manager).
    static void PlayButtonSound();
    static void Play(const std::string& clip);

private:
    static inline Ref<SoundManager> s_instance;
};

#pragma once
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"

// Plays clips through the engine's AudioSystem. Volume, pitch and loop apply
// to the playing voice at once (tweens can drive them). Disabling or
// destroying the source stops it. Without an AudioSystem nothing plays.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool playOnAwake = false;  // plays when enabled

    void Play();
    // Plays the clip over whatever is playing, at volume * volumeScale.
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.f);
    void Stop();
    bool isPlaying() const;

    float volume() const { return m_volume; }
    float pitch() const { return m_pitch; }
    bool loop() const { return m_loop; }
    void SetVolume(float v);
    void SetPitch(float p);
    void SetLoop(bool l);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioSystem* System() const;
    void Prune() const;

    float m_volume = 1.f;
    float m_pitch = 1.f;
    bool m_loop = false;
    AudioSystem::VoiceId m_voice = 0;
    mutable std::vector<AudioSystem::VoiceId> m_oneShots;
};

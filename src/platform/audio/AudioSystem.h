#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/core/EngineSystem.h"

class GameObject;

// Mixes the playing voices onto SDL2's audio device from its callback thread,
// or, when no device opens (headless, no sound card), onto a null device that
// still advances the voices with the frame's real time so that playing state
// behaves the same. The voice list is shared with the callback under a mutex.
class AudioSystem : public EngineSystem {
public:
    using VoiceId = std::uint64_t;

    struct Options {
        bool openDevice = true;  // false: always the null device (tests)
        unsigned clipSeed = 7;   // noise in the synthesised clips
    };
    AudioSystem();
    explicit AudioSystem(const Options& options);
    ~AudioSystem() override;

    int order() const override { return 800; }
    void OnEndFrame() override;

    // The audio system of the engine that runs this object, or null.
    static AudioSystem* Of(const GameObject& context);

    bool hasDevice() const { return m_device != 0; }
    AudioClipLibrary& clips() { return m_clips; }

    // Starts a voice; 0 when there is nothing to play.
    VoiceId Play(AudioClipPtr clip, float volume, float pitch, bool loop);
    void Stop(VoiceId id);
    void StopAll();
    bool IsPlaying(VoiceId id) const;
    void SetVoice(VoiceId id, float volume, float pitch, bool loop);
    int activeVoiceCount() const;

    void SetMasterVolume(float v);
    float masterVolume() const;

    // Adds `frames` mono samples of every voice into out and advances them.
    // The device callback uses it; tests call it directly.
    void Mix(float* out, int frames);
    // Advances every voice by that many seconds without producing sound.
    void Advance(float seconds);

    static constexpr int kSampleRate = AudioClip::kSampleRate;

private:
    struct Voice {
        VoiceId id;
        AudioClipPtr clip;
        double position = 0.0;  // in source samples
        float volume = 1.f;
        float pitch = 1.f;
        bool loop = false;
    };
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    // Moves v forward by `count` output samples; false when it ended.
    static bool Step(Voice& v, double count);

    AudioClipLibrary m_clips;
    mutable std::mutex m_mutex;
    std::vector<Voice> m_voices;
    std::vector<float> m_scratch;
    VoiceId m_nextId = 1;
    float m_master = 1.f;
    std::uint32_t m_device = 0;
    bool m_ownsSubsystem = false;
};

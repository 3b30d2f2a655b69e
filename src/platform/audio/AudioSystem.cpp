/*
 * Keeps a list of playing voices and mixes them into mono float output. Play appends a voice and
 * returns an id; the other calls look that id up, and an ended voice simply disappears from the
 * list. Time moves the voices in one of two ways: the device callback mixes them on its own
 * thread, or OnEndFrame advances them silently when no device is open. The mutex guards the list
 * and the master volume, since both threads use them.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {
// Without a sound card the audio libraries print a screen of errors straight
// to stderr while SDL tries its drivers; one warning says it all. Meanwhile
// stderr goes to a scratch file; what else was written then is passed on.
class StderrCatch {
public:
    // Descriptor 2 itself is redirected, not just the C stream, so output written past stdio is
    // caught too. If a step fails, Close leaves m_saved at -1 and stderr stays as it was.
    StderrCatch() {
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_saved = m_file ? ::dup(2) : -1;
        if (m_saved < 0 || ::dup2(::fileno(m_file), 2) < 0) Close();
    }
    ~StderrCatch() { Release(false); }
    // Restores stderr; dropLibraryLines leaves out the audio library's own.
    void Release(bool dropLibraryLines) {
        if (m_saved < 0) return;
        // The flush must come before dup2, so that text still buffered lands in the scratch file
        // and gets filtered. The file is then read back from its start with the real stderr in
        // place.
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        std::rewind(m_file);
        char line[1024];
        while (std::fgets(line, sizeof line, m_file))
            if (!dropLibraryLines || std::strncmp(line, "ALSA lib ", 9) != 0) std::fputs(line, stderr);
        Close();
    }

private:
    void Close() {
        if (m_saved >= 0) ::close(m_saved);
        if (m_file) std::fclose(m_file);
        // Marks the catch as finished, so the destructor's Release returns at once after an
        // explicit one.
        m_saved = -1;
        m_file = nullptr;
    }
    std::FILE* m_file = nullptr;
    int m_saved = -1;
};
}  // namespace

AudioSystem::AudioSystem() : AudioSystem(Options{}) {}

AudioSystem::AudioSystem(const Options& options) : m_clips(AudioClipLibrary::CreateDefault(options.clipSeed)) {
    if (!options.openDevice) return;
    StderrCatch quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.Release(true);
        Log::Warn("audio: no audio subsystem ({}); sounds are silent", SDL_GetError());
        return;
    }
    m_ownsSubsystem = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &AudioSystem::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The last argument allows no changes to the format, so SDL converts where the hardware
    // differs and the callback can rely on mono floats at kSampleRate.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        quiet.Release(true);
        Log::Warn("audio: no audio device ({}); sounds are silent", SDL_GetError());
        return;
    }
    quiet.Release(false);
    // SDL opens devices paused; the callback starts running from here on.
    SDL_PauseAudioDevice(m_device, 0);
    Log::Info("audio: device open ({}, {} Hz)", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?",
              have.freq);
}

AudioSystem::~AudioSystem() {
    // Closing the device ends the callback, which uses this object's voices and mutex, before
    // those members are destroyed. The subsystem is quit after its device.
    if (m_device) SDL_CloseAudioDevice(m_device);
    if (m_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioSystem* AudioSystem::Of(const GameObject& context) {
    Engine* e = context.scene().engine();
    return e ? e->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::OnEndFrame() {
    // The device's callback advances voices in real time; without one the
    // frame clock does, so a clip "plays" for as long as it lasts.
    if (!m_device) Advance(Time::unscaledDeltaTime());
}

AudioSystem::VoiceId AudioSystem::Play(AudioClipPtr clip, float volume, float pitch, bool loop) {
    // Refusing empty clips here lets Mix read a sample and take fmod by the length without
    // checking for zero.
    if (!clip || clip->frameCount() == 0) return 0;
    std::lock_guard lock(m_mutex);
    const VoiceId id = m_nextId++;
    // The lower limit on pitch keeps every voice moving forward; at 0 a voice would never reach
    // its end.
    m_voices.push_back({id, std::move(clip), 0.0, std::max(0.f, volume), std::max(0.01f, pitch), loop});
    return id;
}

void AudioSystem::Stop(VoiceId id) {
    if (id == 0) return;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_voices, [id](const Voice& v) { return v.id == id; });
}

void AudioSystem::StopAll() {
    std::lock_guard lock(m_mutex);
    m_voices.clear();
}

bool AudioSystem::IsPlaying(VoiceId id) const {
    if (id == 0) return false;
    std::lock_guard lock(m_mutex);
    return std::any_of(m_voices.begin(), m_voices.end(), [id](const Voice& v) { return v.id == id; });
}

void AudioSystem::SetVoice(VoiceId id, float volume, float pitch, bool loop) {
    std::lock_guard lock(m_mutex);
    for (Voice& v : m_voices)
        if (v.id == id) {
            v.volume = std::max(0.f, volume);
            v.pitch = std::max(0.01f, pitch);
            v.loop = loop;
        }
}

int AudioSystem::activeVoiceCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_voices.size());
}

void AudioSystem::SetMasterVolume(float v) {
    std::lock_guard lock(m_mutex);
    m_master = std::clamp(v, 0.f, 1.f);
}

float AudioSystem::masterVolume() const {
    std::lock_guard lock(m_mutex);
    return m_master;
}

bool AudioSystem::Step(Voice& v, double count) {
    const double n = static_cast<double>(v.clip->frameCount());
    // The rate ratio turns output samples into source samples: one second is a count of 44100, and
    // at pitch 2 with a 22050 Hz clip it moves the position by 44100.
    v.position += count * v.pitch * static_cast<double>(v.clip->sampleRate()) / kSampleRate;
    if (v.position < n) return true;
    if (!v.loop) return false;
    // Keeps the overshoot so that a loop stays in time, even over several laps: position 2300 in a
    // clip of 1000 samples becomes 300.
    v.position = std::fmod(v.position, n);
    return true;
}

// Holds the lock for the whole block, so other calls wait until it is mixed. On entry each
// position lies inside its clip, a rule that Step and this loop both restore before moving on.
void AudioSystem::Mix(float* out, int frames) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = *it;
        const auto& s = v.clip->samples();
        const int n = static_cast<int>(s.size());
        const double step = v.pitch * static_cast<double>(v.clip->sampleRate()) / kSampleRate;
        const float gain = v.volume * m_master;
        bool alive = true;
        for (int i = 0; i < frames; ++i) {
            const int i0 = static_cast<int>(v.position);
            const float frac = static_cast<float>(v.position - i0);
            const float a = s[static_cast<size_t>(i0)];
            // Linear interpolation needs the next sample. Past the last one a loop blends into its
            // first sample and a single play fades towards silence. At position 2.25 the result is
            // three quarters of sample 2 plus a quarter of sample 3.
            const float b = i0 + 1 < n ? s[static_cast<size_t>(i0 + 1)] : (v.loop ? s[0] : 0.f);
            out[i] += (a + (b - a) * frac) * gain;
            v.position += step;
            if (v.position >= n) {
                if (!v.loop) {
                    alive = false;
                    break;
                }
                v.position = std::fmod(v.position, static_cast<double>(n));
            }
        }
        it = alive ? it + 1 : m_voices.erase(it);
    }
}

void AudioSystem::Advance(float seconds) {
    if (seconds <= 0.f) return;
    std::lock_guard lock(m_mutex);
    const double count = static_cast<double>(seconds) * kSampleRate;
    std::erase_if(m_voices, [count](Voice& v) { return !Step(v, count); });
}

void AudioSystem::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* sys = static_cast<AudioSystem*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float));
    auto* out = reinterpret_cast<float*>(stream);
    // SDL does not promise a cleared buffer and Mix only adds, so old contents would be heard
    // without this.
    std::fill(out, out + frames, 0.f);
    sys->Mix(out, frames);
    // Limiting comes after the sum, because several voices together can exceed 1 even when none
    // does alone.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

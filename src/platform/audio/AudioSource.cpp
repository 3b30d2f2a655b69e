/*
 * Gives a scene object its own sound by remembering the ids of voices it started in the shared
 * AudioSystem. One id belongs to the main clip and is replaced on each Play; one-shots overlap and
 * are kept in a list. Voices end inside the AudioSystem without notice, so the list is pruned when
 * it is next used.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/GameObject.h"

AudioSystem* AudioSource::System() const { return AudioSystem::Of(gameObject()); }

void AudioSource::Play() {
    AudioSystem* sys = System();
    if (!sys) return;
    // Ids start at 1, so the initial 0 stops nothing. Without this the previous voice, perhaps a
    // looping one, would play on with its id lost.
    sys->Stop(m_voice);
    m_voice = sys->Play(clip, m_volume, m_pitch, m_loop);
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    AudioSystem* sys = System();
    if (!sys) return;
    Prune();
    // An id of 0 means no voice was started and is not stored.
    if (auto id = sys->Play(std::move(oneShot), m_volume * volumeScale, m_pitch, false)) m_oneShots.push_back(id);
}

void AudioSource::Stop() {
    AudioSystem* sys = System();
    if (!sys) return;
    sys->Stop(m_voice);
    for (auto id : m_oneShots) sys->Stop(id);
    m_voice = 0;
    m_oneShots.clear();
}

void AudioSource::Prune() const {
    AudioSystem* sys = System();
    if (!sys) return;
    std::erase_if(m_oneShots, [sys](AudioSystem::VoiceId id) { return !sys->IsPlaying(id); });
}

bool AudioSource::isPlaying() const {
    AudioSystem* sys = System();
    if (!sys) return false;
    if (sys->IsPlaying(m_voice)) return true;
    Prune();
    return !m_oneShots.empty();
}

void AudioSource::SetVolume(float v) {
    m_volume = std::clamp(v, 0.f, 1.f);
    if (AudioSystem* sys = System()) sys->SetVoice(m_voice, m_volume, m_pitch, m_loop);
}

void AudioSource::SetPitch(float p) {
    m_pitch = std::max(0.01f, p);
    if (AudioSystem* sys = System()) sys->SetVoice(m_voice, m_volume, m_pitch, m_loop);
}

void AudioSource::SetLoop(bool l) {
    m_loop = l;
    if (AudioSystem* sys = System()) sys->SetVoice(m_voice, m_volume, m_pitch, m_loop);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

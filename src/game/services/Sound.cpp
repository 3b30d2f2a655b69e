/*
 * Starts the object's audio source on enable and watches it each frame.
 */
#include "game/services/Sound.h"

#include "game/services/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

void Sound::OnEnable() {
    if (!source) source = Ref<AudioSource>(GetComponent<AudioSource>());
    if (AudioSource* s = source.get()) SoundManager::PlaySound(*s);
}

void Sound::Update() {
    AudioSource* s = source.get();
    // With sound off nothing was started, so an idle source switches its object off at the first
    // update.
    if (!s || !s->isPlaying()) gameObject().SetActive(false);
}

#include "game/services/SoundManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/store/PersistentStore.h"

void SoundManager::Awake() {
    if (!s_instance) s_instance = Ref<SoundManager>(this);
    isSoundOn = IsSoundOn();
    if (!source) source = Ref<AudioSource>(GetComponent<AudioSource>());
}

bool SoundManager::IsSoundOn() { return Prefs::GetInt(KEY_SOUND, 0) == 0; }

void SoundManager::ToggleSound() {
    isSoundOn = !isSoundOn;
    Prefs::SetInt(KEY_SOUND, isSoundOn ? 0 : 1);
    OnSoundToggled.Raise(isSoundOn);
}

void SoundManager::PlaySound(const std::string& clip) {
    if (!isSoundOn) return;
    AudioSource* s = source.get();
    AudioSystem* audio = AudioSystem::Of(gameObject());
    if (!s || !audio) return;
    if (AudioClipPtr c = audio->clips().Get(clip)) s->PlayOneShot(c);
}

void SoundManager::PlayButtonSound() { Play("button"); }

void SoundManager::Play(const std::string& clip) {
    if (SoundManager* m = Instance()) m->PlaySound(clip);
}

#include "game/services/VibrationManager.h"

#include "platform/store/PersistentStore.h"

void VibrationManager::Awake() {
    if (!s_instance) s_instance = Ref<VibrationManager>(this);
    isVibrationOn = IsVibrationOn();
}

bool VibrationManager::IsVibrationOn() { return Prefs::GetInt(KEY_VIBRATION, 0) == 0; }

void VibrationManager::ToggleVibration() {
    isVibrationOn = !isVibrationOn;
    Prefs::SetInt(KEY_VIBRATION, isVibrationOn ? 0 : 1);
    OnVibrationToggled.Raise(isVibrationOn);
}

void VibrationManager::Play(Haptic h) {
    VibrationManager* m = Instance();
    if (m && m->isVibrationOn) OnHaptic.Raise(h);
}

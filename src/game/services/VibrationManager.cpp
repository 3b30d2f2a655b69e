/*
 * Gates the game's haptic requests behind one static flag, which is loaded from the store on
 * creation and written back by each toggle. A pulse that is let through is played, counted,
 * journalled and then raised, in that order.
 */
#include "game/services/VibrationManager.h"

#include <string>

#include "game/combat/PlayerView.h"
#include "game/services/SoundManager.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/Services.h"
#include "platform/store/PersistentStore.h"

void VibrationManager::Awake() {
    // A second manager leaves here before it listens, so one death does not give two pulses.
    if (s_instance) return;
    s_instance = Ref<VibrationManager>(this);
    isVibrationOn = IsVibrationOn();
    // Any unit dying gives a light pulse.
    Listen(PlayerView::OnPlayerDead, [](PlayerView*) { HapticLight(); });
}

bool VibrationManager::IsVibrationOn() {
    return Prefs::GetInt(KEY_VIBRATION, VIBRATION_ON_STATE) == VIBRATION_ON_STATE;
}

void VibrationManager::ToggleVibration() {
    isVibrationOn = !isVibrationOn;
    Prefs::SetInt(KEY_VIBRATION, isVibrationOn ? VIBRATION_ON_STATE : VIBRATION_OFF_STATE);
    OnVibrationToggled.Raise(isVibrationOn);
}

void VibrationManager::TriggerVibration(Haptic kind) {
    if (!Instance() || !isVibrationOn) return;
    Services::Haptic().Play(kind);
    ++feltCount;
    Services::Journal(SoundManager::kJournal).Append("haptic", std::string(HapticTypeName(kind)), {});
    OnHaptic.Raise(kind);
}

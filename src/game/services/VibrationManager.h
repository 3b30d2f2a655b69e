#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/services/Haptics.h"

// The haptics switch, in the store under "key_vibration" (0 or absent on,
// 1 off) and read when the manager is created, and the game's haptic
// moments. Each effect goes to the platform's haptics library, is raised on
// OnHaptic and written to feedback.jsonl in the data folder; with the switch
// off nothing is felt or written.
class VibrationManager : public Component {
public:
    static constexpr const char* KEY_VIBRATION = "key_vibration";
    static constexpr int VIBRATION_ON_STATE = 0;
    static constexpr int VIBRATION_OFF_STATE = 1;
    using Haptic = HapticType;

    static VibrationManager* Instance() { return s_instance.get(); }
    static inline Event<bool> OnVibrationToggled;
    // Every haptic the switch let through.
    static inline Event<Haptic> OnHaptic;
    // Haptics felt this run (the run report's).
    static inline int feltCount = 0;

    static inline bool isVibrationOn = true;

    void Awake() override;
    void ToggleVibration();
    // The stored switch.
    static bool IsVibrationOn();

    static void HapticLight() { TriggerVibration(Haptic::Light); }
    static void HapticMedium() { TriggerVibration(Haptic::Medium); }
    static void HapticHeavy() { TriggerVibration(Haptic::Heavy); }
    static void HapticSuccess() { TriggerVibration(Haptic::Success); }
    static void HapticFail() { TriggerVibration(Haptic::Failure); }
    static void TriggerVibration(Haptic kind);

private:
    static inline Ref<VibrationManager> s_instance;
};

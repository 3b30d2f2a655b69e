#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The haptics switch, in the store under "key_vibration" (0 on, 1 off), and
// the game's haptic moments. Until a haptics device is attached each moment
// is only counted, so what the player would feel can be checked.
class VibrationManager : public Component {
public:
    static constexpr const char* KEY_VIBRATION = "key_vibration";
    enum class Haptic { Light, Medium, Heavy, Success, Failure };

    static VibrationManager* Instance() { return s_instance.get(); }
    static inline Event<bool> OnVibrationToggled;
    // Every haptic the switch let through.
    static inline Event<Haptic> OnHaptic;

    bool isVibrationOn = true;

    void Awake() override;
    void ToggleVibration();
    static bool IsVibrationOn();

    static void HapticLight() { Play(Haptic::Light); }
    static void HapticMedium() { Play(Haptic::Medium); }
    static void HapticSuccess() { Play(Haptic::Success); }
    static void HapticFail() { Play(Haptic::Failure); }
    static void Play(Haptic h);

private:
    static inline Ref<VibrationManager> s_instance;
};

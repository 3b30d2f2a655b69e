/*
 * Names haptic effects and, in place of a motor, logs and records each one played.
 */
#include "platform/services/Haptics.h"

#include "platform/core/Log.h"

std::string_view HapticTypeName(HapticType t) {
    // Indexed by the enum value, so the order must match HapticType: Success is 3, "success".
    static constexpr std::string_view kNames[] = {"light", "medium", "heavy", "success", "failure"};
    return kNames[static_cast<int>(t)];
}

void LoggedHaptics::Play(HapticType type) {
    Log::Info("haptics: {}", HapticTypeName(type));
    m_played.push_back(type);
}

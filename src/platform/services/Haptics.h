#pragma once
#include <string_view>
#include <vector>

enum class HapticType { Light, Medium, Heavy, Success, Failure };
std::string_view HapticTypeName(HapticType t);

// The haptics library: one call per felt effect.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Play(HapticType type) = 0;
};

// No motor on this machine: each effect is logged and kept.
class LoggedHaptics : public Haptics {
public:
    void Play(HapticType type) override;
    const std::vector<HapticType>& played() const { return m_played; }

private:
    std::vector<HapticType> m_played;
};

#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// The local date and time as the game reads it (the rating prompt's timer, stage
// times of analytics). Tests and scripted runs set it and move it forward.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    static LocalDateTime LocalNow();
    // From now on Now() reads t and runs on from there.
    static void Set(TimePoint t);
    static void Advance(std::chrono::seconds by);
    // Back to the system's clock.
    static void Reset();

    // Conversions through the machine's time zone.
    static LocalDateTime ToLocal(TimePoint t);
    static TimePoint FromLocal(const LocalDateTime& d);
    // "2024-03-07T09:05:30" (local time) or false.
    static bool ParseLocal(const std::string& text, LocalDateTime& out);

private:
    static inline std::chrono::system_clock::duration s_offset{0};
};

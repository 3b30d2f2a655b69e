/*
 * Keeps the game's time as the system clock plus one shared offset, and converts between time
 * points and local calendar fields. Set and Advance change only the offset, so time runs on after
 * either.
 */
#include "platform/services/WallClock.h"

#include <cstdio>
#include <ctime>

WallClock::TimePoint WallClock::Now() { return std::chrono::system_clock::now() + s_offset; }
LocalDateTime WallClock::LocalNow() { return ToLocal(Now()); }
void WallClock::Set(TimePoint t) { s_offset = t - std::chrono::system_clock::now(); }
void WallClock::Advance(std::chrono::seconds by) { s_offset += by; }
void WallClock::Reset() { s_offset = {}; }

LocalDateTime WallClock::ToLocal(TimePoint t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

WallClock::TimePoint WallClock::FromLocal(const LocalDateTime& d) {
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_hour = d.hour;
    tm.tm_min = d.minute;
    tm.tm_sec = d.second;
    // -1 lets mktime decide from the time zone whether summer time applies; 0 would read a summer
    // date as standard time.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

bool WallClock::ParseLocal(const std::string& text, LocalDateTime& out) {
    LocalDateTime d;
    char tail = 0;
    // Exactly six conversions must succeed: a seventh means that text follows the seconds, as in
    // "09:05:30Z".
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &d.year, &d.month, &d.day, &d.hour, &d.minute,
                    &d.second, &tail) != 6)
        return false;
    // Second 60 is let through for leap seconds. out is untouched on failure.
    if (d.hour < 0 || d.minute < 0 || d.second < 0 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 || d.second > 60)
        return false;
    out = d;
    return true;
}

#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>

#include "platform/core/Event.h"

// Plain text log lines. The app decides where they go (stderr, a file);
// tests may listen to them.
namespace Log {
enum class Level { Debug, Info, Warn, Error, Off };

void Write(Level level, const std::string& line);
void SetLevel(Level level);
Level GetLevel();
// Sends lines to stderr and, when path is not empty, to that file too.
// Returns false with a reason when the file cannot be opened.
bool Configure(const std::string& filePath, std::string* error);
// Every line written, after filtering by level.
Event<Level, const std::string&>& Lines();
bool ParseLevel(const std::string& name, Level& out);

template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) { Write(Level::Debug, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) { Write(Level::Info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Warn(fmt::format_string<A...> f, A&&... a) { Write(Level::Warn, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) { Write(Level::Error, fmt::format(f, std::forward<A>(a)...)); }
}  // namespace Log

// Collects log lines while alive (tests).
class LogCapture {
public:
    LogCapture();
    const std::vector<std::string>& lines() const { return m_lines; }
    bool Contains(const std::string& part) const;
    int Count(const std::string& part) const;

private:
    std::vector<std::string> m_lines;
    EventSubscription m_sub;
};

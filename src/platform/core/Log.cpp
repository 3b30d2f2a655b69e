/*
 * Filters log lines by one global level, prints them through a shared spdlog logger and then
 * raises them to listeners. The logger is built for stderr on first use unless Configure has
 * installed one, and a later Configure replaces it. LogCapture listens to the same event, so it
 * sees just the lines that pass the filter.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace {
Log::Level g_level = Log::Level::Info;
std::shared_ptr<spdlog::logger> g_logger;

spdlog::logger& Logger() {
    if (!g_logger) {
        g_logger = std::make_shared<spdlog::logger>("inkfield", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        g_logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        // Lets everything through, so that g_level is the one filter.
        g_logger->set_level(spdlog::level::trace);
    }
    return *g_logger;
}

spdlog::level::level_enum ToSpd(Log::Level l) {
    switch (l) {
        case Log::Level::Debug: return spdlog::level::debug;
        case Log::Level::Info: return spdlog::level::info;
        case Log::Level::Warn: return spdlog::level::warn;
        default: return spdlog::level::err;
    }
}
}  // namespace

namespace Log {
Event<Level, const std::string&>& Lines() {
    static Event<Level, const std::string&> lines;
    return lines;
}

void Write(Level level, const std::string& line) {
    // Off ranks above Error, so setting it drops all four ordinary levels.
    if (level < g_level) return;
    Logger().log(ToSpd(level), line);
    Lines().Raise(level, line);
}

void SetLevel(Level level) { g_level = level; }
Level GetLevel() { return g_level; }

bool Configure(const std::string& filePath, std::string* error) {
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()};
    if (!filePath.empty()) {
        try {
            // The true truncates an existing file. If opening throws, g_logger is still untouched
            // and logging goes on as before.
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(filePath, true));
        } catch (const std::exception& e) {
            if (error) *error = e.what();
            return false;
        }
    }
    g_logger = std::make_shared<spdlog::logger>("inkfield", sinks.begin(), sinks.end());
    g_logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    g_logger->set_level(spdlog::level::trace);
    // Debug lines may stay buffered until a line of info or above is written.
    g_logger->flush_on(spdlog::level::info);
    return true;
}

// Names are case-sensitive, and out keeps its value when the name is unknown.
bool ParseLevel(const std::string& name, Level& out) {
    if (name == "debug" || name == "trace") out = Level::Debug;
    else if (name == "info") out = Level::Info;
    else if (name == "warn" || name == "warning") out = Level::Warn;
    else if (name == "error") out = Level::Error;
    else if (name == "off") out = Level::Off;
    else return false;
    return true;
}
}  // namespace Log

LogCapture::LogCapture()
    : m_sub(Log::Lines(), [this](Log::Level, const std::string& line) { m_lines.push_back(line); }) {}

bool LogCapture::Contains(const std::string& part) const { return Count(part) > 0; }

// Counts lines, not occurrences: a line holding part twice adds one.
int LogCapture::Count(const std::string& part) const {
    int n = 0;
    for (const auto& l : m_lines)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

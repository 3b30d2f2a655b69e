/*
 * Turns analytics events into JSON lines and gets them to disk, and gives the product and social
 * analytics a log to report into. An event passes from ReportEvent or LogAppEvent to Append, which
 * only queues a finished line in memory; Flush later joins the queue into one write and one sync.
 * The social service reports only after a countdown, started by Init and advanced by Tick, has
 * ended in success. Both services hold a reference to the log, so it has to outlive them.
 */
#include "platform/services/AnalyticsLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/WallClock.h"

namespace {
// Formats in UTC with milliseconds: 1500 ms after the epoch splits into s = 1 and a rest of 500,
// giving "1970-01-01T00:00:01.500Z".
std::string UtcTime(WallClock::TimePoint t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::time_t s = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&s, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return buf;
}
}  // namespace

AnalyticsLog::AnalyticsLog(std::string path) : m_path(std::move(path)) {}

AnalyticsLog::~AnalyticsLog() {
    Flush();
    if (m_fd >= 0) ::close(m_fd);
}

// The time stamp is taken here, not in Flush, so a line that waits for the network still carries
// the moment of its event.
void AnalyticsLog::Append(const std::string& service, const std::string& name, const AnalyticsParams& params) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& item : params.items()) {
        const auto& key = item.first;  // a named variable: clang 14 cannot capture structured bindings
        // The visitor stores the value under its own type, so numbers and booleans do not become
        // strings in the JSON.
        std::visit([&p, &key](const auto& x) { p[key] = x; }, item.second);
    }
    nlohmann::ordered_json line = {{"time", UtcTime(WallClock::Now())}, {"service", service}, {"name", name}, {"params", p}};
    // At the limit the oldest line gives way, so a long wait loses the earliest events and keeps
    // the latest.
    if (m_pending.size() >= kMaxWaiting) m_pending.erase(m_pending.begin());
    m_pending.push_back(line.dump() + "\n");
}

// With an empty path or an unreachable network the lines simply stay queued for a later call.
// Without a reachable function the network is not asked.
void AnalyticsLog::Flush() {
    if (m_pending.empty() || m_path.empty()) return;
    if (reachable && !reachable()) return;
    if (m_fd < 0) m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    std::string text;
    for (const std::string& l : m_pending) text += l;
    bool ok = m_fd >= 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
        // An interrupted write wrote nothing and is repeated; a short write moves done forward and
        // the loop sends the rest.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fdatasync(m_fd) == 0;
    if (!ok) {
        if (!m_reported)
            Log::Error("analytics: cannot write {}: {}; events wait in memory and the game goes on", m_path,
                       std::strerror(errno));
        m_reported = true;
        // Closing the file makes the next Flush open it anew, so writing resumes once the path
        // works again.
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        // Keep what did not get out whole; a half-written line is ended first and written again.
        size_t whole = 0, at = 0;
        while (whole < m_pending.size() && at + m_pending[whole].size() <= done) at += m_pending[whole++].size();
        m_written += whole;
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(whole));
        // With queued lines of 10 and 20 bytes and done = 14, whole is 1 and at is 10. The first
        // line is dropped as written, and the queue becomes a bare newline, which ends the 4-byte
        // fragment, followed by the second line in full.
        if (done > at) m_pending.insert(m_pending.begin(), "\n");
        return;
    }
    m_written += m_pending.size();
    m_pending.clear();
}

void AppMetricaAnalytics::ReportEvent(const std::string& name, const AnalyticsParams& params) {
    m_log.Append("appmetrica", name, params);
}

void SimulatedSocialAnalytics::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    if (onInitComplete) m_onInit.push_back(std::move(onInitComplete));
    // A negative m_initIn means no Init is pending. A call during a countdown only adds its
    // callback; once initialised, a further Init completes at the next Tick.
    if (m_initIn < 0) m_initIn = m_initialised ? 0.0 : m_initSeconds;
}

void SimulatedSocialAnalytics::Tick(double seconds) {
    if (m_initIn < 0) return;
    m_initIn -= seconds;
    if (m_initIn > 1e-9) return;
    m_initIn = -1;
    m_initialised = m_initialises;
    if (!m_initialised) Log::Warn("analytics: the social SDK did not initialise");
    // The state is settled and the list emptied before the callbacks run, so one that calls Init
    // again starts a new countdown and does not alter the list being walked.
    for (auto& fn : std::exchange(m_onInit, {})) fn();
}

void SimulatedSocialAnalytics::ActivateApp() {
    if (m_initialised) m_log.Append("facebook", "fb_mobile_activate_app", {});
}

void SimulatedSocialAnalytics::LogAppEvent(const std::string& name) {
    if (m_initialised) m_log.Append("facebook", name, {});
}

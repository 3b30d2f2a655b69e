#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/services/Analytics.h"

// Where the simulated analytics services deliver: an append-only file of JSON
// lines in the data folder, {"time", "service", "name", "params"} each. Lines
// are written and synced once a frame (Flush), not once an event; while the
// network is unreachable they wait. A file that cannot be written is reported
// once; its lines wait in memory (up to a limit) and the game goes on.
class AnalyticsLog {
public:
    explicit AnalyticsLog(std::string path);
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    void Append(const std::string& service, const std::string& name, const AnalyticsParams& params);
    // Writes what waits when the network is reachable; one sync for all of it.
    void Flush();
    std::function<bool()> reachable;

    const std::string& path() const { return m_path; }
    size_t waiting() const { return m_pending.size(); }
    size_t written() const { return m_written; }
    static constexpr size_t kMaxWaiting = 5000;

private:
    std::string m_path;
    std::vector<std::string> m_pending;
    int m_fd = -1;
    bool m_reported = false;
    size_t m_written = 0;
};

class AppMetricaAnalytics : public ProductAnalytics {
public:
    explicit AppMetricaAnalytics(AnalyticsLog& log) : m_log(log) {}
    void ReportEvent(const std::string& name, const AnalyticsParams& params) override;
    using ProductAnalytics::ReportEvent;
    void SendEventsBuffer() override {}  // the log goes out every frame anyway

private:
    AnalyticsLog& m_log;
};

class SimulatedSocialAnalytics : public SocialAnalytics {
public:
    // initialises false: Init completes but the SDK never counts as initialised.
    SimulatedSocialAnalytics(AnalyticsLog& log, bool initialises, double initSeconds)
        : m_log(log), m_initialises(initialises), m_initSeconds(initSeconds) {}
    bool IsInitialized() const override { return m_initialised; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name) override;
    void Tick(double seconds);

private:
    AnalyticsLog& m_log;
    bool m_initialises;
    double m_initSeconds;
    bool m_initialised = false;
    double m_initIn = -1;  // seconds until a pending Init completes
    std::vector<std::function<void()>> m_onInit;
};

#pragma once
#include <map>

#include "platform/services/CallbackQueue.h"
#include "platform/services/OsServices.h"
#include "platform/services/ServicesConfig.h"

// A device that opens nothing: addresses and shares are logged and kept for
// tests, permissions answer as configured, and each dialog takes the focus
// while it is open.
class SimulatedOs : public OsServices {
public:
    explicit SimulatedOs(OsConfig config);

    void OpenURL(const std::string& url) override;
    NetworkReachability internetReachability() const override { return m_reachability; }
    // Replaces the configured value for the rest of the run.
    void SetInternetReachability(NetworkReachability r) override { m_reachability = r; }
    bool HasPermission(const std::string& permission) const override;
    void RequestPermission(const std::string& permission, std::function<void(PermissionResult)> answer) override;
    void Share(const std::string& title, const std::string& message, const std::vector<std::uint8_t>& png,
               std::function<void(bool)> done) override;

    void Tick(double seconds) { m_queue.Tick(seconds); }
    const std::vector<std::string>& openedUrls() const { return m_urls; }
    struct ShareRecord {
        std::string title, message;
        size_t imageBytes = 0;
    };
    const std::vector<ShareRecord>& shares() const { return m_shares; }

private:
    // Gives the configured answer, or the default for a permission without an entry.
    PermissionAnswer AnswerFor(const std::string& permission) const;

    OsConfig m_config;
    NetworkReachability m_reachability;
    CallbackQueue m_queue;
    // Filled by answered requests, not by the configuration: a permission configured as Granted
    // still reads as missing until it has been requested.
    std::map<std::string, bool> m_granted;
    std::map<std::string, int> m_asked;
    std::vector<std::string> m_urls;
    std::vector<ShareRecord> m_shares;
};

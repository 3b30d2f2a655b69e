#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/services/CallbackQueue.h"
#include "platform/services/GameServices.h"
#include "platform/services/ServicesConfig.h"

// Game services without an account: sign-in answers as configured, views are
// logged, and the best score per leaderboard and the progress per achievement
// are kept in a file of their own in the data folder.
class SimulatedGameServices : public GameServices {
public:
    explicit SimulatedGameServices(GameServicesConfig config, std::string path);

    void Authenticate(std::function<void(bool)> done) override;
    bool IsAuthenticated() const override { return m_signedIn; }
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void ShowAchievementsUI() override;
    void ReportScore(long long score, const std::string& leaderboardId, std::function<void(bool)> done) override;
    void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done) override;

    void Tick(double seconds) { m_queue.Tick(seconds); }
    long long bestScore(const std::string& leaderboardId) const;
    double progress(const std::string& achievementId) const;
    // The views opened, in order: "leaderboard:<id>", "achievements".
    const std::vector<std::string>& views() const { return m_views; }

private:
    void Save();

    GameServicesConfig m_config;
    std::string m_path;
    bool m_signedIn = false;
    bool m_fileBad = false;  // unreadable at start: never written over
    CallbackQueue m_queue;
    std::map<std::string, long long> m_scores;
    std::map<std::string, double> m_progress;
    std::vector<std::string> m_views;
};

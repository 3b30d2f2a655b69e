#pragma once
#include <functional>
#include <string>

// The platform's game services: sign-in, the leaderboard and achievement views,
// scores and achievement progress. Answers arrive later, from the frame loop.
class GameServices {
public:
    virtual ~GameServices() = default;
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ReportScore(long long score, const std::string& leaderboardId, std::function<void(bool)> done) = 0;
    // progress in percent, 0 to 100; 100 unlocks.
    virtual void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done) = 0;
};

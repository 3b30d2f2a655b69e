/*
 * Answers sign-in, score and progress calls from configuration and memory, with no account service
 * behind them. Sign-in sets a flag after the configured delay; until then reports change nothing
 * and answer false. Accepted reports go into two maps that are saved at once, while the answers
 * pass through the callback queue that Tick moves on.
 */
#include "platform/services/SimulatedGameServices.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/DataFile.h"

SimulatedGameServices::SimulatedGameServices(GameServicesConfig config, std::string path)
    : m_config(std::move(config)), m_path(std::move(path)) {
    // A failed read sets m_fileBad, which stops Save from replacing the file; new scores then last
    // for this run.
    m_fileBad = !DataFile::ReadJson(m_path, "game services", [this](const nlohmann::json& doc) {
        for (auto& [k, v] : doc.at("scores").items()) m_scores[k] = v.get<long long>();
        for (auto& [k, v] : doc.at("achievements").items()) m_progress[k] = v.get<double>();
    });
}

void SimulatedGameServices::Authenticate(std::function<void(bool)> done) {
    m_queue.Post(m_config.signInSeconds, [this, done] {
        m_signedIn = m_config.signIn;
        Log::Info("game services: sign-in {}", m_signedIn ? "succeeded" : "failed");
        if (done) done(m_signedIn);
    });
}

void SimulatedGameServices::ShowLeaderboardUI(const std::string& leaderboardId) {
    Log::Info("game services: leaderboard view {}{}", leaderboardId, m_signedIn ? "" : " (not signed in)");
    m_views.push_back("leaderboard:" + leaderboardId);
}

void SimulatedGameServices::ShowAchievementsUI() {
    Log::Info("game services: achievements view{}", m_signedIn ? "" : " (not signed in)");
    m_views.push_back("achievements");
}

void SimulatedGameServices::ReportScore(long long score, const std::string& leaderboardId,
                                        std::function<void(bool)> done) {
    const bool ok = m_signedIn;
    if (ok) {
        // The first score is stored as it is, so a negative one is kept and not compared with 0.
        // After that the higher stays: 50 and then 30 leaves 50.
        auto [it, added] = m_scores.try_emplace(leaderboardId, score);
        if (!added) it->second = std::max(it->second, score);
        Save();
    }
    // ok was taken at the call, so a sign-in that finishes before the answer does not change it.
    m_queue.Post(0, [done, ok] { if (done) done(ok); });
}

void SimulatedGameServices::ReportProgress(const std::string& achievementId, double progress,
                                           std::function<void(bool)> done) {
    const bool ok = m_signedIn;
    if (ok) {
        double& p = m_progress[achievementId];
        // Progress cannot fall and ends at 100: with 40 stored, 25 leaves 40 and 130 gives 100.
        p = std::clamp(std::max(p, progress), 0.0, 100.0);
        Save();
    }
    m_queue.Post(0, [done, ok] { if (done) done(ok); });
}

long long SimulatedGameServices::bestScore(const std::string& id) const {
    auto it = m_scores.find(id);
    return it == m_scores.end() ? 0 : it->second;
}

double SimulatedGameServices::progress(const std::string& id) const {
    auto it = m_progress.find(id);
    return it == m_progress.end() ? 0.0 : it->second;
}

void SimulatedGameServices::Save() {
    if (m_path.empty() || m_fileBad) return;
    nlohmann::json doc = {{"scores", m_scores}, {"achievements", m_progress}};
    std::string error;
    if (!DataFile::WriteDurably(m_path, doc.dump(2), &error)) Log::Error("game services: {}", error);
}

#include "game/services/AnalyticsService.h"

#include "platform/core/Log.h"

void AnalyticsService::Send(Report report) {
    std::string line;
    for (auto& [k, v] : report.parameters) line += " " + k + "=" + v;
    Log::Debug("analytics: {}{}", report.name, line);
    OnReported.Raise(report);
}

void AnalyticsService::Technical(const std::string& step) { Send({"technical", {{"step", step}}}); }

void AnalyticsService::SkinUnlock(const std::string& id, const std::string& unlockType) {
    if (id == "shield_man") return;  // the first unit is owned from the start, not unlocked
    Send({"skin_unlock", {{"skin_type", "unit"}, {"skin_name", id}, {"skin_rarity", "common"}, {"unlock_type", unlockType}}});
}

void AnalyticsService::VideoAdsAvailable(const std::string& adType, const std::string& placement,
                                         const std::string& result) {
    Send({"video_ads_available", {{"ad_type", adType}, {"placement", placement}, {"result", result}}});
}

void AnalyticsService::VideoAdsStarted(const std::string& adType, const std::string& placement,
                                       const std::string& result) {
    Send({"video_ads_started", {{"ad_type", adType}, {"placement", placement}, {"result", result}}});
}

void AnalyticsService::VideoAdsWatched(const std::string& adType, const std::string& placement,
                                       const std::string& result) {
    Send({"video_ads_watch", {{"ad_type", adType}, {"placement", placement}, {"result", result}}});
}

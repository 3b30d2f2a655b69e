#pragma once
#include <map>
#include <string>

#include "platform/core/Event.h"

// The analytics calls of the drawing stage. Each event is written to the log
// and raised on OnReported, where an analytics sink (and tests) pick it up;
// the level block and the outside services' routes come with the rest of
// the analytics.
class AnalyticsService {
public:
    struct Report {
        std::string name;
        std::map<std::string, std::string> parameters;
    };
    static inline Event<const Report&> OnReported;

    // A technical step of the game's set-up ("max_sdk_loaded").
    static void Technical(const std::string& step);
    static void SkinUnlock(const std::string& id, const std::string& unlockType);
    static void VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result);
    static void VideoAdsStarted(const std::string& adType, const std::string& placement, const std::string& result);
    static void VideoAdsWatched(const std::string& adType, const std::string& placement, const std::string& result);

private:
    static void Send(Report report);
};

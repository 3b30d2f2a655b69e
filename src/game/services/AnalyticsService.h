#pragma once
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/services/Analytics.h"

// The one place the game reports what players do. Events go by two routes:
// the product-analytics service (named events with parameters, sent at once)
// and the social network (bare app events, dropped until its SDK is up).
// The operations are static; the component, on an object kept across loads,
// starts the social SDK and reports the first frame.
class AnalyticsService : public Component {
public:
    static constexpr const char* KEY_LEVEL_COUNT = "level_count";
    static constexpr const char* KEY_STAGE_COUNT = "stage_count";
    static constexpr const char* KEY_PLAYED = "played_at_least_one_game";

    // What was sent, for tests and the run's trace. parameters holds every
    // value as text; params keeps their order and types.
    struct Report {
        std::string name;
        std::map<std::string, std::string> parameters;
        AnalyticsParams params;
        bool social = false;  // sent by the social-network route
    };
    static inline Event<const Report&> OnReported;
    // When on, each event also writes a log line.
    static inline bool enableDebug = false;

    static AnalyticsService* Instance() { return s_instance.get(); }
    void Awake() override;
    void Start() override;

    static void LevelStart(const std::string& levelName, bool isRandom);
    static void LevelFinish(const std::string& result, const std::string& levelName, int time, bool isRandom,
                            int progress);
    static void StageStart(const std::string& levelName, bool isRandom, int stage, const std::string& stageName);
    static void StageFinish(const std::string& levelName, bool isRandom, int stage, const std::string& stageName,
                            const std::string& result, int time, int progress);
    static void VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result);
    static void VideoAdsStarted(const std::string& adType, const std::string& placement, const std::string& result);
    static void VideoAdsWatched(const std::string& adType, const std::string& placement, const std::string& result);
    // A technical step of the game's set-up ("appsflyer_loading", "max_sdk_loaded").
    static void Technical(const std::string& step);
    static void SkinUnlock(const std::string& unitName, const std::string& unlockType);
    static void RateUs(const std::string& showReason, int rateResult);
    static void ReportToAppMetric(const std::string& eventName, const AnalyticsParams& params);
    // A bare event by the social-network route ("revival_scene", "rate_clicked";
    // the game's other name for it, Report, is taken by the struct above).
    static void ReportToFacebook(const std::string& eventName);
    // The saved level index plus 1.
    static int GetLevelNumber();

private:
    static AnalyticsParams LevelBlock(const std::string& levelName, bool isRandom);
    static AnalyticsParams AdBlock(const std::string& adType, const std::string& placement, const std::string& result);
    static void OnSocialInit();

    static inline Ref<AnalyticsService> s_instance;
};

/*
 * Builds the game's analytics events and sends them to two SDKs. Level, stage, ad and other
 * product events gather their fields, partly from shared blocks, and go through ReportToAppMetric;
 * bare event names go through ReportToFacebook. Both then raise OnReported, so listeners see what
 * was handed over. The level and stage counts live in Prefs: the start events raise them and the
 * later events only read them, so a start has to be reported before the events that belong to it.
 */
#include "game/services/AnalyticsService.h"

#include <fmt/format.h>

#include "game/flow/Controller.h"
#include "game/flow/LevelController.h"
#include "platform/core/Log.h"
#include "platform/services/OsServices.h"
#include "platform/services/Services.h"
#include "platform/store/PersistentStore.h"

namespace {
std::string Text(const AnalyticsValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            // Strings pass unchanged. Flags need their own branch because fmt would print "true"
            // in lower case where this text form uses "True"; numbers take fmt's default form.
            if constexpr (std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "True" : "False";
            else
                return fmt::format("{}", x);
        },
        v);
}
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
// Any kind of network counts as connected; only NotReachable does not.
bool Connected() { return Services::Os().internetReachability() != NetworkReachability::NotReachable; }
// Null while there is no Controller, so callers must check the result.
LevelController* Levels() {
    Controller* c = Controller::self();
    return c ? c->levelController() : nullptr;
}
}  // namespace

void AnalyticsService::Awake() {
    if (s_instance) return;
    s_instance = Ref<AnalyticsService>(this);
    SocialAnalytics& fb = Services::Facebook();
    // An SDK that is already up is only activated. "game_start" is sent from OnSocialInit alone,
    // so this path does not report it.
    if (fb.IsInitialized())
        fb.ActivateApp();
    else
        fb.Init([] { OnSocialInit(); }, [](bool) {});
}

void AnalyticsService::OnSocialInit() {
    SocialAnalytics& fb = Services::Facebook();
    // Being called back does not prove success, so the state is asked again. On failure only a
    // warning is logged, and ReportToFacebook keeps dropping events while the SDK is down.
    if (!fb.IsInitialized()) {
        Log::Warn("Failed to Initialize the Facebook SDK");
        return;
    }
    fb.ActivateApp();
    ReportToFacebook("game_start");
}

void AnalyticsService::Start() {
    // Only the serving copy reports, so a further copy does not send this step again.
    if (Instance() == this) Technical("appsflyer_loading");
}

// The index counts from 0 and the reports from 1: index 0 is level 1.
int AnalyticsService::GetLevelNumber() { return LevelController::GetCurrentLevelIndex() + 1; }

void AnalyticsService::ReportToAppMetric(const std::string& eventName, const AnalyticsParams& params) {
    ProductAnalytics& a = Services::AppMetrica();
    a.ReportEvent(eventName, params);
    // Sends the buffered events right after each report instead of leaving them to a later batch.
    a.SendEventsBuffer();
    Report r{eventName, {}, params, false};
    // Listeners get the values twice: as text here, where a true flag becomes "True", and typed in
    // the params. The final false marks the product report; ReportToFacebook passes true.
    for (const auto& [k, v] : params.items()) r.parameters[k] = Text(v);
    OnReported.Raise(r);
}

void AnalyticsService::ReportToFacebook(const std::string& eventName) {
    SocialAnalytics& fb = Services::Facebook();
    if (!fb.IsInitialized()) return;  // dropped until the SDK is up
    fb.LogAppEvent(eventName);
    OnReported.Raise(Report{eventName, {}, {}, true});
}

// The fields that level, stage and watched-ad events have in common. The count is read from Prefs
// as it stands, so a caller that raises it must do so before calling this.
AnalyticsParams AnalyticsService::LevelBlock(const std::string& levelName, bool isRandom) {
    AnalyticsParams p;
    p.Add("level_number", GetLevelNumber());
    p.Add("level_name", levelName);
    p.Add("level_count", Prefs::GetInt(KEY_LEVEL_COUNT, 0));
    p.Add("level_diff", "normal");
    p.Add("level_random", isRandom);
    p.Add("level_type", "normal");
    p.Add("game_mode", "classic");
    return p;
}

void AnalyticsService::LevelStart(const std::string& levelName, bool isRandom) {
    // Marks that a level has been started; from now on VideoAdsWatched sends real level fields in
    // place of "new_player".
    Prefs::SetInt(KEY_PLAYED, 1);
    // Raised before the block is built, so the event counts its own level: a stored 4 is reported
    // as 5, and a first start as 1.
    Prefs::SetInt(KEY_LEVEL_COUNT, Prefs::GetInt(KEY_LEVEL_COUNT, 0) + 1);
    AnalyticsParams p = LevelBlock(levelName, isRandom);
    if (enableDebug)
        Log::Info("analytics_service: level_start: level_number {} levelName: {} count {} level_random: {}",
                  GetLevelNumber(), levelName, Prefs::GetInt(KEY_LEVEL_COUNT, 0), TrueFalse(isRandom));
    ReportToAppMetric("level_start", p);
}

void AnalyticsService::LevelFinish(const std::string& result, const std::string& levelName, int time, bool isRandom,
                                   int progress) {
    // The count is not raised here, so the finish carries the same level_count as its start,
    // provided no other level started in between.
    AnalyticsParams p = LevelBlock(levelName, isRandom);
    p.Add("result", result).Add("time", time).Add("progress", progress);
    if (enableDebug)
        Log::Info(
            "analytics_service: level_finish: level_number {} levelName: {} count {} level_random: {} result {} time {} "
            "progress {}",
            GetLevelNumber(), levelName, Prefs::GetInt(KEY_LEVEL_COUNT, 0), TrueFalse(isRandom), result, time, progress);
    ReportToAppMetric("level_finish", p);
}

void AnalyticsService::StageStart(const std::string& levelName, bool isRandom, int stage, const std::string& stageName) {
    // Follows the pattern of LevelStart with a count of its own, which runs on across levels
    // because nothing here resets it.
    Prefs::SetInt(KEY_STAGE_COUNT, Prefs::GetInt(KEY_STAGE_COUNT, 0) + 1);
    AnalyticsParams p = LevelBlock(levelName, isRandom);
    p.Add("stage_number", stage).Add("stage_name", stageName).Add("stage_count", Prefs::GetInt(KEY_STAGE_COUNT, 0));
    if (enableDebug)
        Log::Info(
            "analytics_service: stage_start: level_number {} levelName: {} count {} level_random: {} stage_number: {} "
            "stage_name: {} stage_count: {}",
            GetLevelNumber(), levelName, Prefs::GetInt(KEY_LEVEL_COUNT, 0), TrueFalse(isRandom), stage, stageName,
            Prefs::GetInt(KEY_STAGE_COUNT, 0));
    ReportToAppMetric("stage_start", p);
}

void AnalyticsService::StageFinish(const std::string& levelName, bool isRandom, int stage, const std::string& stageName,
                                   const std::string& result, int time, int progress) {
    AnalyticsParams p = LevelBlock(levelName, isRandom);
    // Reads the stage count without raising it, so start and finish of a stage share one number.
    p.Add("stage_number", stage).Add("stage_name", stageName).Add("stage_count", Prefs::GetInt(KEY_STAGE_COUNT, 0));
    p.Add("result", result).Add("time", time).Add("progress", progress);
    if (enableDebug)
        Log::Info(
            "analytics_service: stage_finish: level_number {} levelName: {} count {} level_random: {} stage_number: {} "
            "stage_name: {} stage_count: {} result: {} time: {} progress: {}",
            GetLevelNumber(), levelName, Prefs::GetInt(KEY_LEVEL_COUNT, 0), TrueFalse(isRandom), stage, stageName,
            Prefs::GetInt(KEY_STAGE_COUNT, 0), result, time, progress);
    ReportToAppMetric("stage_finish", p);
}

AnalyticsParams AnalyticsService::AdBlock(const std::string& adType, const std::string& placement,
                                          const std::string& result) {
    AnalyticsParams p;
    // Connectivity is sampled when the event is built, not when the ad was requested.
    p.Add("ad_type", adType).Add("placement", placement).Add("result", result).Add("connection", Connected());
    return p;
}

void AnalyticsService::VideoAdsAvailable(const std::string& adType, const std::string& placement,
                                         const std::string& result) {
    // The debug switch governs the log line alone; the event is sent either way.
    if (enableDebug) Log::Info("analytics_service: video_ads_available {} {} {}", adType, placement, result);
    ReportToAppMetric("video_ads_available", AdBlock(adType, placement, result));
}

void AnalyticsService::VideoAdsStarted(const std::string& adType, const std::string& placement,
                                       const std::string& result) {
    if (enableDebug) Log::Info("analytics_service: video_ads_started {} {} {}", adType, placement, result);
    ReportToAppMetric("video_ads_started", AdBlock(adType, placement, result));
}

void AnalyticsService::VideoAdsWatched(const std::string& adType, const std::string& placement,
                                       const std::string& result) {
    if (enableDebug) Log::Info("analytics_service: video_ads_watch {} {} {}", adType, placement, result);
    AnalyticsParams p = AdBlock(adType, placement, result);
    LevelController* lc = Levels();
    // With no level controller the level counts as not random.
    const bool isRandom = lc && lc->isPlayingRandomLevel;
    if (Prefs::GetInt(KEY_PLAYED, 0) == 0) {
        // Before the first level: the player has no level yet.
        p.Add("level_number", 0).Add("level_name", "new_player").Add("level_count", 0);
        p.Add("level_diff", "new_player").Add("level_random", isRandom).Add("level_type", "new_player");
        p.Add("game_mode", "classic");
    } else {
        // Without a level controller the name is sent empty, while the number and count are still
        // filled in.
        const AnalyticsParams level = LevelBlock(lc ? lc->currentLevelName : std::string(), isRandom);
        for (const auto& [k, v] : level.items()) p.Add(k, v);
    }
    ReportToAppMetric("video_ads_watch", p);
}

void AnalyticsService::Technical(const std::string& step) {
    ReportToAppMetric("technical", AnalyticsParams{{"step_name", step}});
}

void AnalyticsService::SkinUnlock(const std::string& unitName, const std::string& unlockType) {
    // Returns ahead of the log line as well, so this unit leaves no trace in either place.
    if (unitName == "shield_man") return;  // the first unit is owned from the start, not unlocked
    if (enableDebug) Log::Info("analytics_service: skin_unlock {}", unitName);
    AnalyticsParams p;
    p.Add("skin_type", "unit").Add("skin_name", unitName).Add("skin_rarity", "common").Add("unlock_type", unlockType);
    ReportToAppMetric("skin_unlock", p);
}

void AnalyticsService::RateUs(const std::string& showReason, int rateResult) {
    if (enableDebug) Log::Info("analytics_service: rate_us show_reason {} rate_result {}", showReason, rateResult);
    AnalyticsParams p;
    // The rating is passed on as given, with no range check here.
    p.Add("show_reason", showReason).Add("rate_result", rateResult);
    ReportToAppMetric("rate_us", p);
}

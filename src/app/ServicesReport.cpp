/*
 * Registers a callback that copies the ad, sound and vibration state into the report when it is
 * built. Most values are static counters and need no instance; the retry counts and the
 * full-screen flag come from objects that may be absent, and then read 0 and false.
 */
#include "ServicesReport.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "RunReport.h"
#include "game/services/AdService.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "platform/services/Services.h"
#include "platform/services/SimulatedAdNetwork.h"

void AddServicesReport(RunReport& report) {
    report.AddSection([](nlohmann::json& j) {
        const AdService* ads = AdService::Instance();
        const SimulatedAdNetwork* net = Services::simulated().ads;
        // Rounded to two decimals to keep the report short: 12.3456 becomes 1234.56, then 1235,
        // then 12.35.
        j["ads"] = {{"counter", std::round(AdService::timeCounterForInterstitial * 100.0) / 100.0},
                    {"interstitials", AdService::interstitialsShown},
                    {"rewarded", AdService::rewardedShown},
                    {"interstitialRetry", ads ? ads->interstitialRetryAttempt : 0},
                    {"rewardedRetry", ads ? ads->rewardRetryAttempt : 0},
                    {"fullScreen", net && net->isShowingFullScreen()}};
        j["feedback"] = {{"sound", SoundManager::isSoundOn},
                         {"vibration", VibrationManager::isVibrationOn},
                         {"sounds", SoundManager::playedCount},
                         {"haptics", VibrationManager::feltCount}};
    });
}

/*
 * Decides when the rating prompt is due and handles its answer. The result screen asks
 * IsToShowDailyRating, then ShowRatingPopUp restarts the stored timer and opens the window. Each
 * button ends in Rate or Close, which both report the answer before the window closes. Only Rate
 * sets the stored flag that stops further prompts.
 */
#include "game/services/RateService.h"

#include <chrono>
#include <fmt/format.h>
#include <sstream>
#include <vector>

#include "game/flow/LevelController.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/services/OsServices.h"
#include "platform/services/Services.h"
#include "platform/store/PersistentStore.h"
#include "platform/ui/Button.h"

void RateService::Awake() {
    PopUpWindow::Awake();
    if (!s_instance) s_instance = Ref<RateService>(this);
    for (int i = 0; i < 5; ++i)
        if (Button* b = stars[i].get())
            b->onClick.Add([this, i] {
                SoundManager::PlayButtonSound();
                // Star index 4 gives 5 and rates; index 1 closes with the value 2.
                if (i + 1 == kRateValue)
                    Rate();
                else
                    Close(i + 1);
            });
    if (Button* b = laterButton.get())
        b->onClick.Add([this] {
            SoundManager::PlayButtonSound();
            Close(0);
        });
}

std::string RateService::FormatTime(const LocalDateTime& t) {
    return fmt::format("{}_{}_{}_{}_{}_{}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

bool RateService::ParseTime(const std::string& text, LocalDateTime& out) {
    std::vector<int> v;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, '_')) {
        // Nine digits at most keep stoi inside int (999999999 fits), and refusing signs means no
        // part can be negative.
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        v.push_back(std::stoi(part));
    }
    // The count is tested first, so the indexing after it stays in range. A second of 60 is let
    // through for leap seconds.
    if (v.size() != 6 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] > 23 || v[4] > 59 || v[5] > 60)
        return false;
    out = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return true;
}

void RateService::SaveCurrentTime() { Prefs::SetString(DAILY_RATE_TIME, FormatTime(WallClock::LocalNow())); }
bool RateService::IsAlreadyRated() { return Prefs::GetInt(ALREADY_RATED, 0) != 0; }
void RateService::SetFlagToRate() { Prefs::SetInt(ALREADY_RATED, 1); }
std::string RateService::GetURL() { return "market://details?id=" + Application::identifier; }
void RateService::RateAction() { Services::Os().OpenURL(GetURL()); }

bool RateService::IsToShowDailyRating() {
    if (IsAlreadyRated()) return false;
    const std::string stored = Prefs::GetString(DAILY_RATE_TIME, "");
    // Tested before the timer, so the level prompt appears even when the 72 hours are not up. The
    // flag set here sends later calls in the run on to the timer.
    if (!isLevelRateShowing && LevelController::GetCurrentLevelIndex() == afterNumOFLevelShowRateUs) {
        isLevelRateShowing = true;
        return true;
    }
    LocalDateTime last;
    // Only this service writes the key; anything unreadable counts as no time
    // stored, so the timer starts again rather than failing the result screen.
    if (stored.empty() || !ParseTime(stored, last)) {
        if (!stored.empty()) Log::Warn("rate: {} \"{}\" is not a time; the daily timer starts again", DAILY_RATE_TIME, stored);
        SaveCurrentTime();
        return false;
    }
    const auto since = WallClock::Now() - WallClock::FromLocal(last);
    // Fractions count: 71.5 hours is still too early. A clock set back gives a negative value,
    // which is too early as well.
    const double hours = std::chrono::duration<double, std::ratio<3600>>(since).count();
    return hours >= MAX_HOURS_TO_SHOW_DAILY_RATE;
}

void RateService::ShowRatingPopUp() {
    // Saved on opening, so the wait runs from the showing whatever the answer.
    SaveCurrentTime();
    Show(true);
}

std::string RateService::Reason() const { return isLevelRateShowing ? "4th_level_finished" : "daily_rate"; }

void RateService::Rate() {
    AnalyticsService::RateUs(Reason(), kRateValue);
    SetFlagToRate();
    // Close(int) hides the base class's Close, so the call has to be qualified.
    PopUpWindow::Close(nullptr);
    RateAction();
}

void RateService::Close(int value) {
    AnalyticsService::RateUs(Reason(), value);
    PopUpWindow::Close(nullptr);
}

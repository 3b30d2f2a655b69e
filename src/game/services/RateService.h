#pragma once
#include <string>

#include "game/ui/PopUpWindow.h"
#include "platform/services/WallClock.h"

class Button;

// When to ask the player to rate the game, the rate-us prompt itself, the
// answer and the store page. The prompt shows once per run at the game-over
// screen of one authored level, and otherwise at most every 72 hours of the
// device's clock until the player rates. Its buttons: "RateStar1".."RateStar5"
// (five stars rate the game, fewer close the prompt with that value) and
// "RateLater" (closes it with 0).
class RateService : public PopUpWindow {
public:
    static constexpr const char* DAILY_RATE_TIME = "DAILY_RATE_TIME";
    static constexpr const char* ALREADY_RATED = "ALREADY_RATED";
    static constexpr int MAX_HOURS_TO_SHOW_DAILY_RATE = 72;
    static constexpr int kRateValue = 5;

    static RateService* Instance() { return s_instance.get(); }

    // Level index (0-based) at whose game-over screen the prompt shows once per run.
    int afterNumOFLevelShowRateUs = 3;
    // Set once the level-based prompt has been triggered in this run.
    static inline bool isLevelRateShowing = false;
    Ref<Button> stars[5];
    Ref<Button> laterButton;

    void Awake() override;

    // Whether the game-over screen shows the prompt now; the first call of a
    // fresh install starts the daily timer.
    bool IsToShowDailyRating();
    // Restarts the daily timer and opens the prompt.
    void ShowRatingPopUp();
    // Records a 5, never asks again and opens the store page.
    void Rate();
    // Records value and closes.
    void Close(int value);

    static void SetFlagToRate();
    static bool IsAlreadyRated();
    static void RateAction();
    // "market://details?id=" and the application identifier.
    static std::string GetURL();
    static void SaveCurrentTime();
    // "2024_3_7_9_5_30"; false (and out untouched) for anything else.
    static std::string FormatTime(const LocalDateTime& t);
    static bool ParseTime(const std::string& text, LocalDateTime& out);

private:
    std::string Reason() const;

    static inline Ref<RateService> s_instance;
};

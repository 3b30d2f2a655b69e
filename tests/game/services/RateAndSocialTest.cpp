/*
 * Covers the rating prompt's timing rules, then sharing and sign-in through the simulated system
 * and game services. The rating tests set the wall clock by hand and advance it in hours, apart
 * from the frame time that opens and closes popups. The social tests fix the permission and
 * sign-in answers in the configuration before the environment is built, then act as the player by
 * pressing popup buttons. Outcomes are read from the store, the recorded events and the simulated
 * services' logs.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "ServicesTestEnv.h"
#include "game/scene/PopUpBuilder.h"
#include "game/services/NativeActivity.h"
#include "game/services/RateService.h"
#include "game/services/SocialService.h"
#include "game/ui/PopUp.h"
#include "platform/services/SimulatedGameServices.h"
#include "platform/services/SimulatedOs.h"
#include "platform/services/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {
using std::chrono::hours;

struct RateEnv : ServicesEnv {
    RateEnv() {
        RateService::isLevelRateShowing = false;
        // A known local time makes the stored timer string predictable: "2024_3_7_9_5_30", with no
        // zero padding.
        WallClock::Set(WallClock::FromLocal({2024, 3, 7, 9, 5, 30}));
        rate = &Add<RateService>("RatePrompt");
        // Level 0 keeps the level rule quiet, so the timer alone decides until a test changes it.
        store.SetInt("key_level", 0);
    }
    ~RateEnv() {
        RateService::isLevelRateShowing = false;
        // The clock and the flag above are global state, so both are put back for the tests that
        // follow.
        WallClock::Reset();
    }
    RateService* rate = nullptr;
    Reports reports;
};

const std::vector<std::string>& OpenedUrls() { return Services::simulated().os->openedUrls(); }
}  // namespace

TEST(RateService, FirstCheckStartsTheTimerThePromptComesAfter72HoursAndNeverAfterRating) {
    RateEnv env;
    EXPECT_FALSE(env.rate->IsToShowDailyRating()) << "a fresh install only starts the timer";
    EXPECT_EQ(env.store.GetString(RateService::DAILY_RATE_TIME), "2024_3_7_9_5_30");
    // Checks 71 h and then 73 h after the first call, one on each side of the 72 h limit. The
    // refused check at 71 h must not restart the timer, or the next would see only 2 h.
    WallClock::Advance(hours(71));
    EXPECT_FALSE(env.rate->IsToShowDailyRating());
    WallClock::Advance(hours(2));
    ASSERT_TRUE(env.rate->IsToShowDailyRating()) << "73 h later";
    env.rate->ShowRatingPopUp();
    env.Seconds(0.5f);
    EXPECT_TRUE(env.rate->IsOpen());
    env.rate->Close(0);  // Later: another 72 h from this showing
    env.Seconds(0.5f);
    EXPECT_FALSE(env.rate->IsOpen());
    EXPECT_FALSE(env.rate->IsToShowDailyRating());
    WallClock::Advance(hours(72));
    ASSERT_TRUE(env.rate->IsToShowDailyRating());
    env.rate->ShowRatingPopUp();
    env.rate->Rate();
    EXPECT_EQ(env.store.GetInt(RateService::ALREADY_RATED), 1);
    EXPECT_EQ(OpenedUrls().back(), "market://details?id=com.brenmoor.tinder.vale");
    WallClock::Advance(hours(1000));
    // Both the timer and the level rule are now met, so only the stored rating can be what refuses
    // the prompt.
    env.store.SetInt("key_level", env.rate->afterNumOFLevelShowRateUs);
    EXPECT_FALSE(env.rate->IsToShowDailyRating()) << "once rated, never again";
    // One report per answer: "0" from Close(0) and "5" from Rate().
    ASSERT_EQ(env.reports.Count("rate_us"), 2);
    EXPECT_EQ(env.reports.list.front().parameters.at("rate_result"), "0");
    EXPECT_EQ(env.reports.list.back().parameters.at("rate_result"), "5");
    EXPECT_EQ(env.reports.list.back().parameters.at("show_reason"), "daily_rate");
}

TEST(RateService, TheLevelRuleShowsOncePerRunAndNamesTheReasonAfterwards) {
    RateEnv env;
    env.store.SetInt("key_level", env.rate->afterNumOFLevelShowRateUs);
    EXPECT_TRUE(env.rate->IsToShowDailyRating()) << "on that level's result screen, timer or not";
    EXPECT_FALSE(env.rate->IsToShowDailyRating()) << "once per run";
    // The level rule is spent for this run, so this showing comes from the timer. The report still
    // gives the level as its reason.
    WallClock::Advance(hours(80));
    ASSERT_TRUE(env.rate->IsToShowDailyRating());
    env.rate->ShowRatingPopUp();
    // The stars below five close the prompt with their value.
    env.rate->Close(2);
    ASSERT_EQ(env.reports.Count("rate_us"), 1);
    EXPECT_EQ(env.reports.list[0].parameters.at("show_reason"), "4th_level_finished");
    EXPECT_EQ(env.reports.list[0].parameters.at("rate_result"), "2");
    // A rating below five is reported but does not mark the game as rated.
    EXPECT_EQ(env.store.GetInt(RateService::ALREADY_RATED), 0);
}

TEST(RateService, AStoredTimeThatCannotBeReadRestartsTheTimer) {
    // In turn: no numbers, too few fields, month 13, one field too many, an empty field, a
    // negative year, and a year too large for an int.
    for (const char* bad : {"garbage", "2024_3_7", "2024_13_7_9_5_30", "2024_3_7_9_5_30_1", "2024_3__9_5_30",
                            "-2024_3_7_9_5_30", "99999999999_1_1_1_1_1"}) {
        SCOPED_TRACE(bad);
        RateEnv env;
        env.store.SetString(RateService::DAILY_RATE_TIME, bad);
        // An unreadable time acts like a fresh install: no prompt now, and the present time is
        // written over it, so the 72 h start again.
        EXPECT_FALSE(env.rate->IsToShowDailyRating());
        EXPECT_EQ(env.store.GetString(RateService::DAILY_RATE_TIME), "2024_3_7_9_5_30");
    }
    LocalDateTime t;
    ASSERT_TRUE(RateService::ParseTime("2024_12_31_23_59_0", t));
    EXPECT_EQ(t, (LocalDateTime{2024, 12, 31, 23, 59, 0}));
}

namespace {
struct SocialEnv : ServicesEnv {
    explicit SocialEnv(const ServicesConfig& c) : ServicesEnv(c) {
        // The popup is built before the service is added, and the tests reach it through
        // PopUp::Instance(). The frame at the end lets the new objects start.
        PopUpBuilder::Build(engine.scene());
        Add<NativeActivity>("Native");
        social = &Add<SocialService>("SocialService");
        Frames(1);
    }
    SocialService* social = nullptr;
    size_t Shares() const { return Services::simulated().os->shares().size(); }
};

// Builds the configuration first because ServicesEnv installs it in its constructor, before
// SocialEnv adds the service.
ServicesConfig Permission(PermissionAnswer a, bool signIn = true) {
    ServicesConfig c;
    c.os.permissions["android.permission.WRITE_EXTERNAL_STORAGE"] = a;
    c.gameServices.signIn = signIn;
    return c;
}
}  // namespace

TEST(SocialService, SharingAsksForStorageAndSharesWhateverTheAnswer) {
    enum class Then { Nothing, ShareAnyway, Accept };
    struct Case {
        PermissionAnswer answer;
        bool popup;  // the permission popup after the first answer
        Then then;
    };
    // Only a first refusal brings up the explanation. A permanent one goes straight to sharing,
    // since asking again could not help.
    for (const Case& c : {Case{PermissionAnswer::Granted, false, Then::Nothing},
                          Case{PermissionAnswer::DeniedOnce, true, Then::ShareAnyway},
                          Case{PermissionAnswer::DeniedOnce, true, Then::Accept},
                          Case{PermissionAnswer::DeniedForever, false, Then::Nothing}}) {
        // The tens hold the permission answer and the last digit the player's choice, so a trace
        // ending in 2 is Accept.
        SCOPED_TRACE(static_cast<int>(c.answer) * 10 + static_cast<int>(c.then));
        SocialEnv env(Permission(c.answer));
        env.social->Share(true);
        env.Seconds(1.f);
        PopUp& popup = *PopUp::Instance();
        EXPECT_EQ(popup.IsOpen(), c.popup);
        if (c.popup) {
            EXPECT_EQ(popup.detailsTextValue->text, SocialService::kPermissionNeeded);
            EXPECT_EQ(popup.submitTextValue->text, "ACCEPT");
            EXPECT_EQ(popup.cancelTextValue->text, "SHARE ANYWAY");
            // Nothing may be shared while the popup waits for its answer.
            EXPECT_EQ(env.Shares(), 0u);
            (c.then == Then::Accept ? popup.submit : popup.cancel)->Press();
            env.Seconds(1.5f);
        }
        // Every path ends in exactly one share, including Accept, where the permission is gone
        // through again.
        ASSERT_EQ(env.Shares(), 1u);
        const SimulatedOs::ShareRecord& s = Services::simulated().os->shares()[0];
        EXPECT_EQ(s.title, "#BrenmoorGame");
        EXPECT_EQ(s.message, "Hey!! Download this awesome game now!! #BrenmoorGame");
    }
}

TEST(SocialService, SignInMemoryIsStoredInvertedAndAFailedSignInExplainsItself) {
    {
        SocialEnv env(Permission(PermissionAnswer::Granted, true));
        env.Seconds(1.f);
        // 0 stands for signed in and 1 for not signed in; the default of -1 shows that a value was
        // really written.
        EXPECT_EQ(env.store.GetInt(SocialService::IS_LOGGED_IN, -1), 0) << "signed in at start";
        env.social->ShowLeaderBoard();
        env.social->ShowAchievement();
        EXPECT_EQ(Services::simulated().games->views(),
                  (std::vector<std::string>{"leaderboard:" + Services::config().gameServices.leaderboardId, "achievements"}));
    }
    {
        SocialEnv env(Permission(PermissionAnswer::Granted, false));
        env.Seconds(1.f);
        EXPECT_EQ(env.store.GetInt(SocialService::IS_LOGGED_IN, -1), 1) << "the next start will not try on its own";
        // Asking for the leaderboard while signed out opens no view and ends in the network
        // message, whose one checked button reads "OK".
        env.social->ShowLeaderBoard();
        env.Seconds(1.f);
        EXPECT_TRUE(Services::simulated().games->views().empty());
        PopUp& popup = *PopUp::Instance();
        EXPECT_TRUE(popup.IsOpen());
        EXPECT_EQ(popup.detailsTextValue->text, SocialService::kNetworkProblem);
        EXPECT_EQ(popup.cancelTextValue->text, "OK");
    }
}

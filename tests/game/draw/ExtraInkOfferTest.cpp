/*
 * Runs the "three more units for a video" offer from empty ink to reward. An AdsCase fixes how the
 * ad behaves, SpendInk draws until the ink is gone, and the test then presses the offer and the
 * popup and lets the video's time pass. The offer has two variants: one for the level total, shown
 * as a shared button, and one per unit, shown on the empty deploy button. The tests check the ink
 * granted, the analytics reports and the alreadyWatchedAd flag, which limits the reward to one per
 * drawing stage.
 */
#include <gtest/gtest.h>

#include "DrawTestEnv.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/ui/IncentivePopUp.h"
#include "game/ui/PopUp.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {
// How the rewarded video behaves in a test: it loads and plays to the end, it is not available, or
// it is closed before the reward is earned.
enum class Ad { Fills, NoFill, ClosedEarly };

// The services file's ads section for one case; the defaults come back after the test.
struct AdsCase {
    // Declare this before the DrawTestEnv. The environment is then built with these settings, and
    // since locals are destroyed in reverse order it is gone before the destructor installs the
    // defaults.
    explicit AdsCase(Ad ad, bool lateAndTwice = false) {
        ServicesConfig c;
        // One switch turns on both awkward deliveries: the reward arrives after the hidden notice,
        // and callbacks come twice.
        c.ads.rewardAfterHidden = lateAndTwice;
        c.ads.duplicateCallbacks = lateAndTwice;
        c.ads.rewarded.fillRate = ad == Ad::NoFill ? 0.0 : 1.0;
        c.ads.rewarded.earlyClose = ad == Ad::ClosedEarly;
        // One second of video is why the tests wait 1.5 s or 2 s after pressing Yes.
        c.ads.rewarded.showSeconds = 1.0;
        Services::Install(c);
    }
    ~AdsCase() { Services::Install(ServicesConfig{}); }
};

// Collects analytics reports for as long as it lives. The handler captures this, so an instance
// must stay where it was made and not be copied. The list is declared before the subscription, so
// it exists before the first report can arrive and is destroyed after the subscription ends.
struct Reports {
    std::vector<AnalyticsService::Report> list;
    EventSubscription s{AnalyticsService::OnReported, [this](const AnalyticsService::Report& r) { list.push_back(r); }};
    // The name is compared first, so at() is not reached for reports of other kinds, which may
    // lack these parameters; at() throws on a missing key.
    bool Has(const std::string& name, const std::string& placement, const std::string& result) const {
        for (auto& r : list)
            if (r.name == name && r.parameters.at("placement") == placement && r.parameters.at("result") == result)
                return true;
        return false;
    }
};

// Tests the whole parent chain, so an active offer under a hidden parent counts as not shown. Null
// also counts as not shown.
bool Shown(GameObject* o) { return o && o->activeInHierarchy(); }

// Play with `total` ink in all and draw shield men until the level total or their budget is spent.
void SpendInk(DrawTestEnv& env, bool perUnit, int extra) {
    env.draw().isToShowVideoOfferPerUnit = perUnit;
    env.draw().totalAvailableInk = extra;
    env.Play();
    // The line offers 15 points in rows 0 to 15, row 1 being too close to the first. With extra at
    // 0 the level total runs out first; with 30 the shield man's own 10 do. The two frames
    // afterwards give the offer time to appear.
    env.Stroke({{0.f, 0.f, -44.f}, {0.f, 0.f, -14.f}});
    env.Frames(2);
}

// Walks the shared offer from start to finish. The popup opens on the press, Yes hides the offer,
// and after the one-second video the total grows by 3. Nothing was left before, so each button now
// reads exactly 3. A second stroke on fresh ground spends those three, and from then on neither
// the offer nor a direct call opens the popup again.
TEST(ExtraInkOffer, GlobalVariantVideoThatFillsAddsThreeInkOnce) {
    AdsCase ads(Ad::Fills);
    DrawTestEnv env;
    Reports reports;
    SpendInk(env, false, 0);
    const int total = env.draw().totalAvailableInk;
    ASSERT_EQ(env.draw().totalInkUsed, total);
    GameObject* offer = env.draw().inkVideoOffer.get();
    ASSERT_TRUE(Shown(offer)) << "the level total is used up";
    EXPECT_EQ(offer->name, "InkVideo");
    ASSERT_TRUE(AdService::IsVideoAvailable());
    offer->GetComponent<Button>()->Press();
    PopUp& popup = *PopUp::Instance();
    EXPECT_TRUE(popup.IsOpen()) << "shown at once";
    EXPECT_EQ(popup.titleTextValue->text, "Out of Ink!");
    EXPECT_EQ(popup.detailsTextValue->text, "Add 3 more units by watching a video ad!");
    EXPECT_EQ(popup.submitTextValue->text, "Yes");
    EXPECT_EQ(popup.cancelTextValue->text, "No");
    popup.submit->Press();
    EXPECT_FALSE(Shown(offer)) << "Yes hides the offer while the video plays";
    EXPECT_TRUE(reports.Has("video_ads_available", "get_bonus_ink", "success"));
    EXPECT_TRUE(reports.Has("video_ads_started", "get_bonus_ink", "start"));
    env.Seconds(1.5f);
    EXPECT_TRUE(reports.Has("video_ads_watch", "get_bonus_ink", "watched"));
    EXPECT_TRUE(env.deploy().alreadyWatchedAd);
    EXPECT_EQ(env.draw().totalAvailableInk, total + 3);
    for (auto& b : env.deploy().deployButtons) EXPECT_EQ(b->GetCurrentInk(), 3);
    EXPECT_TRUE(env.draw().startDrawing) << "the player can draw again at once";
    env.Stroke({{6.f, 0.f, -44.f}, {6.f, 0.f, -14.f}});
    EXPECT_EQ(env.UnitsOf(UnitType::Shield_Man), total + 3);
    env.Frames(2);
    EXPECT_FALSE(Shown(offer)) << "one video per drawing stage";
    // Null means no particular button, the shared variant. The call goes past the hidden offer
    // button, so it shows that the popup itself is refused once the video has been watched.
    env.deploy().OpenWatchToAddThreeInkPopup(nullptr);
    env.Frames(1);
    EXPECT_FALSE(popup.IsOpen());
}

// Covers both variants in one loop, since they differ in how the offer is pressed and in the
// placement name. The report must wait for the player's OK, so it is checked as absent before the
// press and present after it. The 30 frames on either side give the warning time to open and
// close.
TEST(ExtraInkOffer, NoFillShowsTheWarningAndReportsNotAvailableOnConfirmation) {
    for (bool perUnit : {false, true}) {
        AdsCase ads(Ad::NoFill);
        DrawTestEnv env;
        Reports reports;
        SpendInk(env, perUnit, perUnit ? 30 : 0);
        EXPECT_FALSE(AdService::IsVideoAvailable());
        if (perUnit)
            env.Tap(UnitType::Shield_Man);
        else
            env.draw().inkVideoOffer->GetComponent<Button>()->Press();
        IncentivePopUp& warning = *IncentivePopUp::Instance();
        env.Frames(30);
        ASSERT_TRUE(warning.IsOpen());
        EXPECT_EQ(warning.titleText->text, "Warning!");
        EXPECT_EQ(warning.detailsText->text, "No video ads are available!");
        EXPECT_EQ(warning.button->gameObject().name, "OK");
        // The per-unit placement carries the unit's name in lower case, so reports tell which
        // button's offer was used.
        const std::string placement = perUnit ? "get_bonus_ink_for_shield_man" : "get_bonus_ink";
        EXPECT_FALSE(reports.Has("video_ads_available", placement, "not_available")) << "only once confirmed";
        warning.button->Press();
        env.Frames(30);
        EXPECT_FALSE(warning.IsOpen());
        EXPECT_TRUE(reports.Has("video_ads_available", placement, "not_available")) << placement;
        EXPECT_FALSE(env.deploy().alreadyWatchedAd);
    }
}

TEST(ExtraInkOffer, AVideoClosedEarlyGrantsNothingAndKeepsTheOffer) {
    for (bool perUnit : {false, true}) {
        AdsCase ads(Ad::ClosedEarly);
        DrawTestEnv env;
        SpendInk(env, perUnit, perUnit ? 30 : 0);
        const int total = env.draw().totalAvailableInk;
        DeployButtonView& shield = env.button(UnitType::Shield_Man);
        if (perUnit) {
            EXPECT_TRUE(shield.IsVideoOfferShown()) << "its own offer once its ink ran out";
            env.Tap(UnitType::Shield_Man);
        } else {
            env.draw().inkVideoOffer->GetComponent<Button>()->Press();
        }
        PopUp::Instance()->submit->Press();
        env.Seconds(2.f);
        // Checked after the video's time is over: a reward still pending here could pay out later,
        // after the ink checks below had already passed.
        EXPECT_FALSE(AdService::Instance()->isRewardPending());
        EXPECT_FALSE(env.deploy().alreadyWatchedAd);
        EXPECT_EQ(env.draw().totalAvailableInk, total) << "no ink for a video closed early";
        EXPECT_EQ(shield.GetCurrentInk(), 0);
        if (perUnit)
            EXPECT_TRUE(shield.IsVideoOfferShown());
        else
            EXPECT_TRUE(Shown(env.draw().inkVideoOffer.get())) << "the offer comes back";
    }
}

// The level total has plenty left, so the shield man's own budget of 10 is what ran out and the
// offer sits on his button. The reward raises both the level total and his budget by 3. The next
// stroke could give more points but stops after three, for 10 + 3 = 13 units, and no second offer
// follows.
TEST(ExtraInkOffer, PerUnitVariantRewardsTheEmptyButton) {
    AdsCase ads(Ad::Fills);
    DrawTestEnv env;
    Reports reports;
    SpendInk(env, true, 30);
    DeployButtonView& shield = env.button(UnitType::Shield_Man);
    ASSERT_EQ(shield.GetCurrentInk(), 0);
    ASSERT_TRUE(shield.IsVideoOfferShown());
    EXPECT_FALSE(env.draw().inkVideoOffer->activeSelf()) << "no global offer in this variant";
    const int total = env.draw().totalAvailableInk;
    env.Tap(UnitType::Shield_Man);
    PopUp::Instance()->submit->Press();
    env.Seconds(1.5f);
    EXPECT_TRUE(reports.Has("video_ads_watch", "get_bonus_ink_for_shield_man", "watched"));
    EXPECT_EQ(env.draw().totalAvailableInk, total + 3);
    EXPECT_EQ(shield.GetCurrentInk(), 3);
    EXPECT_FALSE(shield.IsVideoOfferShown());
    EXPECT_EQ(env.draw().currentUnitMaxInk, 3);
    env.Stroke({{6.f, 0.f, -44.f}, {6.f, 0.f, -14.f}});
    EXPECT_EQ(env.UnitsOf(UnitType::Shield_Man), 13);
    EXPECT_EQ(shield.GetCurrentInk(), 0);
    EXPECT_FALSE(shield.IsVideoOfferShown()) << "one video per drawing stage";
}

// Both deliveries are wrong in order or number, yet the result must match a normal video: total +
// 3. Dropping the late reward would leave the total unchanged, and counting it twice would give
// total + 6.
TEST(ExtraInkOffer, ARewardAfterTheHiddenNoticeOrTwiceCountsOnce) {
    AdsCase ads(Ad::Fills, true);
    DrawTestEnv env;
    SpendInk(env, false, 0);
    const int total = env.draw().totalAvailableInk;
    env.draw().inkVideoOffer->GetComponent<Button>()->Press();
    PopUp::Instance()->submit->Press();
    env.Seconds(2.f);
    EXPECT_TRUE(env.deploy().alreadyWatchedAd) << "a reward just after the video closed still pays";
    EXPECT_EQ(env.draw().totalAvailableInk, total + 3);
    EXPECT_EQ(env.button(UnitType::Shield_Man).GetCurrentInk(), 3);
}

TEST(ExtraInkOffer, NoOfferBeforeTheSetUp) {
    AdsCase ads(Ad::Fills);
    DrawTestEnv env;
    // With the video loaded first, a closed popup can only come from the unfinished set-up and not
    // from a missing ad. The 0.25 s after DoPlay then stops before the buttons have their budgets.
    env.Seconds(1.f);  // the video has loaded
    env.registry().gameController()->DoPlay();
    env.Seconds(0.25f);
    env.deploy().OpenWatchToAddThreeInkPopup(nullptr);
    env.Frames(1);
    EXPECT_FALSE(PopUp::Instance()->IsOpen());
    EXPECT_FALSE(env.draw().inkVideoOffer->activeSelf());
}
}  // namespace

/*
 * Drives popups, animation routines, shop buttons and the deploy strip through a loaded menu, as a
 * player would meet them. Most tests build a ScreensTestEnv, call LoadToMenu, act by a tap or a
 * direct call, and then advance time themselves with Frames or Seconds before checking the result.
 * The popups, the Controller and the StoreManager are reached through statics, while scene objects
 * are looked up by name. The drawing stage, where the strip's buttons are checked, is entered by
 * tapping Play.
 */
#include <string>
#include <vector>

#include "ScreensTestEnv.h"
#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/shop/ItemInfo.h"
#include "game/shop/StoreManager.h"
#include "game/ui/Actions.h"
#include "game/ui/IncentivePopUp.h"
#include "game/ui/PopUp.h"
#include "game/ui/UIButton.h"
#include "game/ui/UICommon.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
// One row of the popup table. OpenWith passes atOnce on only when incentive is false.
struct PopUpCase {
    const char* name;
    bool incentive;
    bool atOnce;  // cancelAnimation
};

// The popup's submit button, pressed as a finger does.
void TapSubmit(ScreensTestEnv& env, bool incentive) { env.Tap(incentive ? "OK" : "Yes"); }

// The two-button popup gets the same callback for both answers, so calls counts an answer
// whichever button gave it. The counter is captured by reference and must outlive the opening.
void OpenWith(bool incentive, bool atOnce, int& calls) {
    auto cb = [&calls](bool) { ++calls; };
    if (incentive)
        IncentivePopUp::Instance()->Open("Warning!", "No video ads are available!", "OK", false, cb);
    else
        PopUp::Instance()->Open("Out of Ink!", "Watch a video?", "Yes", "No", atOnce, cb, cb);
}

bool IsOpen(bool incentive) { return incentive ? IncentivePopUp::Instance()->IsOpen() : PopUp::Instance()->IsOpen(); }

DeployController& Deploy() { return *Controller::self()->deployController(); }

// The whole width has to fit: a button cut off at either edge fails. Height is not checked, as the
// strip scrolls sideways.
bool OnScreen(ScreensTestEnv& env, DeployButtonView& b) {
    const UIRect r = b.GetComponent<RectTransform>()->screenRect();
    return r.xMin() >= 0.f && r.xMax() <= static_cast<float>(env.ui->screenWidth());
}
}  // namespace

// One callback per opening, whatever the taps during the close; a new
// opening answers again, and an opening over an open popup answers only for
// the latest callbacks.
TEST(PopUps, EachOpeningCallsItsCallbackOnce) {
    const PopUpCase cases[] = {{"two buttons, animated", false, false},
                               {"two buttons, at once", false, true},
                               {"one button", true, false}};
    for (const PopUpCase& c : cases) {
        // Each row gets its own environment and menu, so no popup or counter carries over from the
        // row before.
        ScreensTestEnv env;
        env.LoadToMenu();
        int first = 0;
        OpenWith(c.incentive, c.atOnce, first);
        env.Seconds(0.5f);
        ASSERT_TRUE(IsOpen(c.incentive)) << c.name;
        TapSubmit(env, c.incentive);
        TapSubmit(env, c.incentive);  // a second tap while it closes
        env.Seconds(1.f);
        EXPECT_EQ(first, 1) << c.name;
        EXPECT_FALSE(IsOpen(c.incentive)) << c.name;

        // Two openings with no close between them. Separate counters show which set of callbacks
        // answered, where a shared one would read 1 in either case.
        int stale = 0, latest = 0;
        OpenWith(c.incentive, c.atOnce, stale);
        OpenWith(c.incentive, c.atOnce, latest);
        env.Seconds(0.5f);
        TapSubmit(env, c.incentive);
        env.Seconds(1.f);
        EXPECT_EQ(stale, 0) << c.name << ": replaced callbacks never run";
        EXPECT_EQ(latest, 1) << c.name;
        // Still 1 from the first opening: the later openings must not run its callback again.
        EXPECT_EQ(first, 1) << c.name;
    }
}

TEST(PopUps, EmptyTextsHideTheirButtonsAndAtOnceCallsBackBeforeClosing) {
    ScreensTestEnv env;
    env.LoadToMenu();
    PopUp& p = *PopUp::Instance();
    p.Open("Title", "Only one way on", "OK", "", false, nullptr, nullptr);
    EXPECT_TRUE(p.submit->gameObject().activeSelf());
    EXPECT_FALSE(p.cancel->gameObject().activeSelf());
    // Opened over the popup that is already up, so this call itself has to switch off the submit
    // button that was active a moment ago.
    p.Open("Title", "No button", "", "", false, nullptr, nullptr);
    EXPECT_FALSE(p.submit->gameObject().activeSelf());
    EXPECT_FALSE(p.cancel->gameObject().activeSelf());

    bool openWhenCalled = false;
    // The callback records the popup's state at the moment it runs. The flag starts false, so the
    // check also fails if the callback is never called.
    p.Open("Title", "At once", "Yes", "No", true, [&](bool) { openWhenCalled = p.IsOpen(); }, nullptr);
    // No frame has passed since Open, so nothing animated could have brought the popup up.
    EXPECT_TRUE(p.IsOpen()) << "shown at once";
    p.Submit();
    EXPECT_TRUE(openWhenCalled) << "the callback runs before the popup starts closing";
    env.Seconds(1.f);
    EXPECT_FALSE(p.IsOpen());
}

TEST(Actions, ReachTheTargetExactlyAndStopWhenTheObjectGoes) {
    ScreensTestEnv env;
    env.LoadToMenu();
    GameObject& box = env.scene().CreateGameObject("Box");
    // The routines run on UICommon, not on the object they move, so they are still being stepped
    // after that object is destroyed.
    Component& runner = *env.Find("Common")->GetComponent<UICommon>();
    runner.StartCoroutine(Actions::ZoomTo(box, 1.1f, 0.25f));
    env.Frames(7);  // 0.117 s: on the way
    EXPECT_GT(box.transform().localScale().x, 1.f);
    EXPECT_LT(box.transform().localScale().x, 1.1f);
    // 7 + 9 = 16 frames, or 0.267 s, just past the 0.25 s the zoom takes.
    env.Frames(9);
    EXPECT_EQ(box.transform().localScale().x, 1.1f) << "the target exactly, not close to it";

    runner.StartCoroutine(Actions::Jump(box, {0.f, 0.f, 0.f}, {4.f, 0.f, 0.f}, 0.5f, 2.f));
    env.Frames(15);  // half way: the top of the arc
    EXPECT_NEAR(box.transform().localPosition().y, 2.f, 0.05f);
    // 15 + 20 = 35 frames, or 0.583 s, so the 0.5 s jump is over and the end point is compared
    // exactly.
    env.Frames(20);
    EXPECT_EQ(box.transform().localPosition(), Vector3(4.f, 0.f, 0.f));

    GameObject& doomed = env.scene().CreateGameObject("Doomed");
    // The move needs 60 frames and loses its object after 2. The 70 frames that follow cover all
    // the steps it had left, and the test passes if none of them crashes.
    runner.StartCoroutine(Actions::Move(doomed, {10.f, 0.f, 0.f}, 1.f));
    env.Frames(2);
    Destroy(doomed);
    env.Frames(70);  // the routine ends quietly with its object gone
    SUCCEED();
}

TEST(UIButtons, CoinPacksRateAndTheTestCoins) {
    ScreensTestEnv env;
    env.LoadToMenu();
    UIButton& b = env.scene().CreateGameObject("Buttons").AddComponent<UIButton>();
    const std::pair<int, std::string> packs[] = {
        {1000, "com.brenmoor.tinder.vale.coin_pack_1000"}, {10000, "com.brenmoor.tinder.vale.coin_pack_10000"},
        {2000, ""}, {0, ""}};
    for (const auto& [coins, id] : packs) {
        // The field is static and keeps its value between rows. Without the clear, an amount that
        // sets no id would be judged by the id of the row before.
        StoreManager::waitProductIdToBuy.clear();
        b.PurchaseCoin(coins);
        EXPECT_EQ(StoreManager::waitProductIdToBuy, id) << coins;  // asked for, the store not up yet
    }
    b.Rate();
    // The default of 0 is what an unwritten key reads as, so 1 shows that Rate stored the mark.
    EXPECT_EQ(env.store.GetInt(UIButton::kAlreadyRated, 0), 1);
    UIButton::GiveTestCurrency();
    EXPECT_EQ(StoreManager::GetBalance("VIRTUAL_CURRENCY"), 1000);
    EXPECT_EQ(env.Find("GiveTestCurrency"), nullptr) << "no scene button gives coins";
}

// "Level 3i" on buttons 1 to 7 not unlocked yet, while the shop has something left.
TEST(UnlockCaptions, TellTheLevelOfEachLockedButton) {
    struct Row {
        int index, lastUnlocked;
        bool allBought;
        const char* caption;
    };
    // Index 3 gives 3 * 3 = 9 and index 7 gives 21. The other rows probe the limits: index 2 is
    // not above lastUnlocked 2, indexes 0 and 8 are above theirs but just outside 1 to 7, and the
    // last row repeats the first with everything bought.
    const Row rows[] = {{3, 2, false, "Level 9"}, {4, 2, false, "Level 12"}, {7, 2, false, "Level 21"},
                        {1, 0, false, "Level 3"}, {2, 2, false, ""},         {0, -1, false, ""},
                        {8, 2, false, ""},        {3, 2, true, ""}};
    for (const Row& r : rows)
        EXPECT_EQ(UICommon::UnlockCaption(r.index, r.lastUnlocked, r.allBought), r.caption) << r.index;

    ScreensTestEnv env;
    env.LoadToMenu();
    env.Tap("Play");
    env.Seconds(1.f);
    DeployButtonView& clubber = *Deploy().button(1);
    // activeInHierarchy also needs every parent to be active, so a caption inside a hidden strip
    // fails here.
    ASSERT_TRUE(clubber.GetUnlockInfoText()->gameObject().activeInHierarchy());
    EXPECT_EQ(clubber.GetUnlockInfoText()->text, "Level 3") << "read where the bar is, in the drawing stage";
}

TEST(DeployStrip, ScrollsToTheBoughtUnitAndTheGift) {
    // From 5 to 9 the offset changes by 400 over four buttons, 100 each. The same line would give
    // -50 for button 3, where 0 is expected, so that button leaves the strip at its start.
    EXPECT_EQ(UICommon::ScrollX(3), 0.f);
    EXPECT_EQ(UICommon::ScrollX(5), -250.f);
    EXPECT_EQ(UICommon::ScrollX(9), -650.f);

    ScreensTestEnv env;
    // Set before the menu loads, so the gift is already pending when the scene starts.
    GlobalData::SetIsToGiveRewardUnit(true);
    env.LoadToMenu();
    EXPECT_FALSE(env.Active("Gift")) << "only in the drawing stage";
    env.Tap("Play");
    env.Seconds(1.f);
    ASSERT_TRUE(env.Active("Gift"));
    ASSERT_TRUE(env.Tap("Gift"));
    env.Seconds(0.3f);
    EXPECT_FALSE(env.Active("Gift"));
    DeployButtonView& giant = *Deploy().button(UICommon::kGiftButtonIndex);
    // Two separate references have to follow the gift: the button selected in the strip and the
    // one used for drawing.
    EXPECT_EQ(Deploy().selectedButton.get(), &giant);
    EXPECT_EQ(Deploy().currentDeployButton.get(), &giant) << "and what the finger draws";
    EXPECT_TRUE(OnScreen(env, giant)) << "scrolled into view";
    env.Seconds(2.f);
    EXPECT_FLOAT_EQ(giant.transform().localScale().x, 1.f) << "the pulse ends where it began";

    ItemInfo& item = env.scene().CreateGameObject("Item").AddComponent<ItemInfo>();
    // The name doubles as the store key set below. Here item_10 belongs to button 9, one less than
    // the number in the name.
    item.itemName = "item_10";
    env.store.SetInt("item_10", 1);  // just bought
    env.Find("Common")->GetComponent<UICommon>()->NotificationWork(&item);
    env.Seconds(0.3f);
    DeployButtonView& berserker = *Deploy().button(9);
    EXPECT_TRUE(berserker.isBoughtUnit);
    EXPECT_EQ(Deploy().selectedButton.get(), &berserker);
    EXPECT_TRUE(OnScreen(env, berserker));
}

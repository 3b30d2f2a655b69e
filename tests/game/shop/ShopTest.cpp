/*
 * Plays the shop screen inside a full game scene, from opening it to buying, watching rewarded
 * videos and going back. A test seeds the saved values and the service settings, lets the scene
 * load, then presses buttons or calls the shop directly and advances game time until animations
 * and ads have had time to end. Outcomes are read from the widgets, from the saved purchases and
 * balance, and from events caught by subscriptions. Items 9 to 14 are the shop's characters, and a
 * test that counts reports must subscribe before the action it counts. The two picture tests also
 * need a window to render into.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/DrawTestEnv.h"
#include "game/services/AnalyticsService.h"
#include "game/shop/ItemInfo.h"
#include "game/shop/PurchaseManager.h"
#include "game/shop/StoreManager.h"
#include "game/shop/UIShop.h"
#include "game/shop/UIUnlockPopup.h"
#include "game/shop/VideoController.h"
#include "game/ui/IncentivePopUp.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIPreGame.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/render/RenderTestEnv.h"

namespace {
// One string serves as the saved key and as the product id: a balance can be seeded through Prefs
// before loading, or granted through GiveProduct once the shop listens.
const char* kCoins = StoreManager::DEFAULT_VIRTUAL_CURENCY;

// The whole scene with the shop open from the menu; the ads and purchases
// answer quickly. before runs on the fresh store, before the scene loads.
struct ShopEnv : DrawTestEnv {
    // The lambda runs before the scene is built, services first and then before, so values written
    // there are what the scene finds when it loads. An empty before is skipped, because calling an
    // empty std::function throws. cfg is captured by reference, which holds because the base
    // constructor uses it while the parameter is alive.
    explicit ShopEnv(std::function<void()> before = {}, ServicesConfig cfg = Quick(), Window* window = nullptr)
        : DrawTestEnv(
              [&] {
                  Services::Install(cfg);
                  if (before) before();
              },
              window) {
        Frames(2);
    }
    // The waits in the tests are chosen against these times. A video is ready well within 0.5 s
    // and plays for 0.5 s, so 0.2 s after a tap it is still on and 1 s later it is over.
    static ServicesConfig Quick() {
        ServicesConfig c;
        c.purchases.initSeconds = 0.1;
        c.ads.initSeconds = 0.05;
        c.ads.rewarded.loadSeconds = 0.05;
        c.ads.rewarded.showSeconds = 0.5;
        return c;
    }
    UIController& ui() { return *registry().uiController(); }
    UIShop& shop() { return *ui().shopUI->GetComponent<UIShop>(); }
    // A failed ASSERT here only leaves this helper; the calling test carries on. The 1.5 s lets
    // the opening transition finish before the window is checked.
    void OpenShop() {
        ui().OpenShop({});
        Seconds(1.5f);
        ASSERT_TRUE(ui().shopUI->activeSelf());
    }
    // Tiles are stored from item 9 on: item 9 is index 0, item 11 is index 2 and item 14 is index
    // 5. Only 9 to 14 are valid arguments, since the index is not checked.
    ItemInfo& tile(int item) { return *shop().storeItems[static_cast<std::size_t>(item - 9)]; }
    // A missing reference counts as hidden. Only the object's own flag is read, so a widget under
    // a hidden parent still counts as shown.
    static bool Shown(const Ref<Button>& b) { return b && b->gameObject().activeSelf(); }
    static bool Shown(const Ref<RectTransform>& r) { return r && r->gameObject().activeSelf(); }
};

// Both ends are included. The saved counts are written directly, past the store, so call it before
// the scene loads, when nothing has read them yet.
void Own(int fromItem, int toItem) {
    for (int n = fromItem; n <= toItem; ++n) Prefs::SetInt("item_" + std::to_string(n), 1);
}

// A character stands in the middle of a preview: the pixels there that
// differ clearly from the backdrop at the top.
int CharacterPixels(const PixelImage& img) {
    // The reference colour comes from the centre column, 4 rows from the end of the image, so the
    // backdrop has to be visible there and the image at least 4 rows high. The scan covers the
    // middle fifth of the width and the middle half of the height: in a 100 x 100 image, x 40 to
    // 59 and y 25 to 74, or 1000 pixels.
    const std::uint8_t* bg = img.At(img.width / 2, img.height - 4);
    int differ = 0;
    for (int y = img.height / 4; y < img.height * 3 / 4; ++y)
        for (int x = img.width * 2 / 5; x < img.width * 3 / 5; ++x) {
            const std::uint8_t* p = img.At(x, y);
            // The three channel differences are summed before the comparison, and the result adds
            // 0 or 1. A shift of 20 in each channel makes 60 and is not counted; 21 in each makes
            // 63 and is.
            differ += std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 60;
        }
    return differ;
}

// Gathers the analytics reports sent while it lives, so earlier ones are missed. The callback
// holds this, so the object must stay where it was built. all is declared before sub: the list
// exists before the first report can arrive and outlasts the subscription.
struct Reports {
    Reports() : sub(AnalyticsService::OnReported, [this](const AnalyticsService::Report& r) { all.push_back(r); }) {}
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& r : all) n += r.name == name;
        return n;
    }
    std::vector<AnalyticsService::Report> all;
    EventSubscription sub;
};
}  // namespace

TEST(Shop, OpensOnTheFirstUnownedCharacterAndUnlockFollowsTheCoins) {
    ShopEnv env([] {
        Own(9, 10);
        Prefs::SetInt(kCoins, 1399);  // item_11 costs 1400
    });
    env.OpenShop();
    UIShop& shop = env.shop();
    // With 9 and 10 owned, 11 is the first tile still for sale.
    ASSERT_EQ(shop.current(), &env.tile(11));
    EXPECT_TRUE(env.tile(11).isSelectedShown());
    EXPECT_FALSE(env.tile(9).isSelectedShown());
    EXPECT_EQ(shop.characterNameText->GetText(), "Bomb Carrier");
    EXPECT_EQ(shop.characterPriceText->GetText(), "1400");
    EXPECT_EQ(shop.adCounterText->GetText(), "0/1") << "a fresh install";
    EXPECT_FALSE(shop.unlockButton->interactable()) << "one coin short";
    // The shop is already open and the selection does not change, so the button has to follow the
    // balance event itself: 1399 + 1 meets the price of 1400.
    StoreManager::GiveProduct(kCoins, 1);
    EXPECT_TRUE(shop.unlockButton->interactable()) << "exactly the price";
    // The 1400 coins would cover this 500-coin character, so only its being owned can disable the
    // button.
    shop.SelectCharacter(&env.tile(9));
    EXPECT_FALSE(shop.unlockButton->interactable()) << "owned already";
    // Tile looks: owned and not owned.
    EXPECT_EQ(env.tile(9).purchaseText->GetText(), "Purchased");
    EXPECT_TRUE(ShopEnv::Shown(env.tile(9).purchasedRect));
    EXPECT_FALSE(ShopEnv::Shown(env.tile(9).lockRect));
    EXPECT_EQ(env.tile(12).purchaseText->GetText(), "Purchase");
    EXPECT_TRUE(ShopEnv::Shown(env.tile(12).lockRect));
}

// When no tile is left to buy, the selection falls back to the last one instead of staying empty.
// The unlock buttons are hidden here, not merely disabled as they are on a single owned tile.
TEST(Shop, WithEverythingOwnedTheLastTileIsShownAndTheUnlockButtonsGo) {
    ShopEnv env([] { Own(9, 14); });
    env.OpenShop();
    EXPECT_EQ(env.shop().current(), &env.tile(14));
    EXPECT_FALSE(ShopEnv::Shown(env.shop().unlockButton));
    EXPECT_FALSE(ShopEnv::Shown(env.shop().randomUnlockButton));
    EXPECT_TRUE(PurchaseManager::IsAllItemPurchased());
}

TEST(Shop, UnlockBuysWithCoinsAndTheDeployButtonFollows) {
    ShopEnv env([] { Prefs::SetInt(kCoins, 600); });
    bool affordable = false;
    EventSubscription a(PurchaseManager::OnAvailableStoreUnit, [&](bool v) { affordable = v; });
    // The scene loaded before the subscription was made, so the check is run again to make the
    // event arrive.
    PurchaseManager::CheckIfCanBuyUnits();
    EXPECT_TRUE(affordable) << "the menu's notification: 600 buys the 500 one";
    EXPECT_TRUE(env.registry().uiController()->menuUI->unlockNotificationRect->gameObject().activeSelf());
    EXPECT_TRUE(env.button(UnitType::Balloon_Shooter).IsLocked());
    Reports reports;
    env.OpenShop();
    // No tile is picked first: on a fresh store the shop opens on item 9, so this pays 500 of the
    // 600 coins and leaves 100.
    env.shop().UnlockAction();
    EXPECT_TRUE(StoreManager::IsPurchased("item_9"));
    EXPECT_EQ(StoreManager::GetBalance(kCoins), 100);
    EXPECT_TRUE(env.tile(9).isOwnedShown());
    EXPECT_FALSE(env.shop().unlockButton->interactable());
    EXPECT_FALSE(affordable) << "100 coins buy nothing";
    EXPECT_EQ(Prefs::GetString("key_selected_character"), "item_9");
    ASSERT_EQ(reports.Count("skin_unlock"), 1);
    for (const auto& r : reports.all)
        if (r.name == "skin_unlock") {
            EXPECT_EQ(r.parameters.at("skin_name"), "balloon_shooter");
            EXPECT_EQ(r.parameters.at("unlock_type"), "specific_currency");
        }
    // The deploy button belongs to the same loaded scene, so it has to change through the purchase
    // itself, with no reload and no extra frame.
    DeployButtonView& b = env.button(UnitType::Balloon_Shooter);
    EXPECT_FALSE(b.IsLocked());
    EXPECT_FALSE(b.locked && b.locked->activeSelf()) << "the lock goes at once";
    EXPECT_TRUE(b.isBoughtUnit);
}

TEST(Shop, MissingCoinsAndAFailedBuyCelebrateNothing) {
    ShopEnv env([] { Prefs::SetInt(kCoins, 100); });
    env.OpenShop();
    Reports reports;
    int notEnough = 0;
    EventSubscription s(PurchaseManager::OnNotEnoughCurrencyBalance, [&] { ++notEnough; });
    // The tile is told to buy directly, without the unlock button, so its own coin check is what
    // stops the purchase: 100 coins against 500.
    env.tile(9).BuyCharacter();
    EXPECT_EQ(notEnough, 1);
    EXPECT_FALSE(StoreManager::IsPurchased("item_9"));
    // The tile believes it is free while the store asks 500: the coin check
    // passes, the store refuses, and nothing is shown as bought.
    env.tile(10).itemPrice = 0;
    env.tile(10).BuyCharacter();
    EXPECT_FALSE(StoreManager::IsPurchased("item_10"));
    EXPECT_FALSE(env.tile(10).isOwnedShown());
    EXPECT_EQ(StoreManager::GetBalance(kCoins), 100);
    EXPECT_EQ(reports.Count("skin_unlock"), 0);
    EXPECT_TRUE(env.button(UnitType::Berserker).IsLocked());
}

TEST(Shop, AVideoThatFailsToShowStillUnlocks) {
    // Kept as the game does it: the callback grants whatever its flag says.
    ServicesConfig cfg = ShopEnv::Quick();
    // Makes one attempt to display a rewarded video fail, although the video has loaded.
    cfg.ads.rewarded.displayFailures = 1;
    ShopEnv env({}, cfg);
    env.Seconds(0.5f);
    env.OpenShop();
    env.shop().RandomUnlockAction();
    env.Seconds(1.f);
    // The unlock picks its character at random, so the test counts the owned ones among all six
    // instead of naming one.
    int owned = 0;
    for (int n = 9; n <= 14; ++n) owned += StoreManager::IsPurchased("item_" + std::to_string(n));
    EXPECT_EQ(owned, 1);
}

TEST(Shop, TheUnlockPopupRunsOneCallbackPerOpening) {
    ShopEnv env;
    UIUnlockPopup* popup = UIUnlockPopup::Instance();
    ASSERT_TRUE(popup);
    int submits = 0, cancels = 0;
    // The two callbacks count their calls. The first answer uses up the opening: the second Submit
    // and the Cancel that follow arrive while the popup is still closing and must call nothing.
    popup->Open("Giant", "Congratulation!\nYou've unlocked a new unit!", "Great", nullptr,
                [&](bool) { ++submits; }, [&](bool) { ++cancels; });
    env.Seconds(0.5f);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->submitTextValue->GetText(), "Great");
    popup->Submit();
    popup->Submit();
    popup->Cancel();
    // Closing is animated, so the popup's state and its hidden rectangle are checked only after
    // the time has passed.
    env.Seconds(0.6f);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(popup->unitPopupRect->gameObject().activeSelf());
}

TEST(Shop, EveryCharacterPreviewDrawsIntoItsTexture) {
    REQUIRE_GL();
    // Unlike the other tests, this one hands over a window, so that the scene really draws and the
    // texture can be read back.
    ShopEnv env([] {}, ShopEnv::Quick(), SharedTestWindow());
    VideoController& video = *env.registry().videoController();
    RenderSystem& render = *env.systems.render;
    ASSERT_TRUE(video.unlockRenderTexture);
    for (int n = 9; n <= 14; ++n) {
        video.ShowAttackAnimation("item_" + std::to_string(n));
        // The preview reaches the texture only when frames are drawn; reading straight after the
        // call would show the previous character.
        env.Frames(2);
        const PixelImage img = render.ReadPixels(video.unlockRenderTexture.get());
        ASSERT_FALSE(img.empty());
        EXPECT_GT(CharacterPixels(img), 200) << "item_" << n << " shows a character";
    }
    video.ShowUnlockAnimation(13);
    env.Frames(2);
    // The number passed in counts from 1 while chars counts from 0, so 13 is found at index 12.
    EXPECT_TRUE(video.chars[12] && video.chars[12]->activeSelf());
}

// Each tile shows a picture of its character, drawn when the shop opens.
TEST(Shop, TilesShowAPictureOfTheirCharacter) {
    REQUIRE_GL();
    ShopEnv env([] {}, ShopEnv::Quick(), SharedTestWindow());
    env.OpenShop();
    RenderSystem& render = *env.systems.render;
    for (int n = 9; n <= 14; ++n) {
        ItemInfo& tile = env.tile(n);
        ASSERT_TRUE(tile.portrait);
        EXPECT_TRUE(tile.portraitDrawn) << "item_" << n;
        const PixelImage img = render.ReadPixels(tile.portrait.get());
        ASSERT_FALSE(img.empty());
        EXPECT_GT(CharacterPixels(img), 100) << "item_" << n << " shows a character";
    }
    // Nothing is owned, so tile 9 is selected on opening. Drawing the pictures goes through all
    // six characters and must leave that selection as it was.
    EXPECT_EQ(env.shop().current(), &env.tile(9)) << "the live preview is back on the selected tile";
}

namespace {
// Counts only items 9 to 14, so the default item_1 that the store gives out does not disturb the
// result. A count is needed because a random unlock may hit any of them.
int OwnedShopItems() {
    int owned = 0;
    for (int n = 9; n <= 14; ++n) owned += StoreManager::IsPurchased("item_" + std::to_string(n));
    return owned;
}
}  // namespace

TEST(Shop, RandomUnlockTappedAgainDuringItsVideoShowsOneVideoAndGivesOneCharacter) {
    ShopEnv env;
    env.Seconds(0.5f);  // the video loads
    env.OpenShop();
    UIShop& shop = env.shop();
    Reports reports;
    ASSERT_TRUE(shop.randomUnlockButton->Press());
    // 0.2 s falls inside the 0.5 s video, so the second tap meets a shop that is still busy.
    env.Seconds(0.2f);
    shop.randomUnlockButton->Press();  // the video is still on
    env.Seconds(1.f);
    EXPECT_EQ(reports.Count("video_ads_started"), 1);
    EXPECT_EQ(OwnedShopItems(), 1);
    EXPECT_EQ(shop.adCounterText->GetText(), "0/1") << "every watched video unlocks one";
    // The flag must be down again once the video has paid out; while it is up, further taps are
    // ignored.
    EXPECT_FALSE(shop.m_IsButtonPressed);
    shop.randomUnlockButton->Press();
    env.Seconds(1.5f);
    EXPECT_EQ(OwnedShopItems(), 2) << "the next tap is a new video";
}

TEST(Shop, WithoutAVideoTheWarningHoldsTheShopUntilItsButton) {
    ServicesConfig cfg = ShopEnv::Quick();
    // No request for a rewarded video is ever filled, so the shop has nothing to show and must
    // warn instead.
    cfg.ads.rewarded.fillRate = 0.0;
    ShopEnv env({}, cfg);
    env.OpenShop();
    UIShop& shop = env.shop();
    Reports reports;
    shop.randomUnlockButton->Press();
    env.Seconds(0.5f);
    IncentivePopUp& warning = *IncentivePopUp::Instance();
    ASSERT_TRUE(warning.IsOpen());
    EXPECT_EQ(warning.titleText->GetText(), UIController::kNoVideoTitle);
    // The tap is given a full 1.5 s, enough for the shop to close if it were accepted. It is
    // dropped, not queued: the shop is only held until the warning is answered.
    shop.homeButton->Press();
    env.Seconds(1.5f);
    EXPECT_TRUE(env.ui().shopUI->activeSelf()) << "Home waits while the warning is up";
    // Answering the warning is what releases the pressed flag, without a reward, a counted video
    // or a started-video report.
    warning.button->Press();
    env.Seconds(0.6f);
    EXPECT_FALSE(warning.IsOpen());
    EXPECT_FALSE(shop.m_IsButtonPressed);
    EXPECT_EQ(OwnedShopItems(), 0);
    EXPECT_EQ(shop.adCounterText->GetText(), "0/1");
    EXPECT_EQ(reports.Count("video_ads_started"), 0);
}

TEST(Shop, AVideoClosedEarlyGivesNothingAndFreesTheShop) {
    ServicesConfig cfg = ShopEnv::Quick();
    cfg.ads.rewarded.earlyClose = true;
    ShopEnv env({}, cfg);
    env.Seconds(0.5f);
    env.OpenShop();
    UIShop& shop = env.shop();
    shop.randomUnlockButton->Press();
    // Checked with no frame in between: the press itself raises the flag, so a second tap in the
    // same frame is already blocked.
    EXPECT_TRUE(shop.m_IsButtonPressed);
    env.Seconds(3.f);
    EXPECT_FALSE(shop.m_IsButtonPressed) << "released when the ad closed";
    EXPECT_EQ(OwnedShopItems(), 0);
    // Home is pressed as a second proof of the release, since a flag left up would keep the shop
    // open.
    shop.homeButton->Press();
    env.Seconds(1.5f);
    EXPECT_FALSE(env.ui().shopUI->activeSelf());
}

TEST(Shop, ALockedShopUnitOpensOnItsTileAndHomeLeavesNoPreviewBehind) {
    ShopEnv env;
    env.Play();
    env.Tap(UnitType::Bomb_Carrier);  // item_11, locked
    env.Seconds(1.5f);
    ASSERT_TRUE(env.ui().shopUI->activeSelf());
    // Nothing is owned, so opening from the menu would select tile 9. Tile 11 shows that the
    // tapped unit chose the selection.
    EXPECT_EQ(env.shop().current(), &env.tile(11));
    VideoController& video = *env.registry().videoController();
    // storeChars starts at item 9 as the tiles do, so item 11 is at index 2.
    ASSERT_TRUE(video.storeChars[2]);
    EXPECT_TRUE(video.storeChars[2]->activeInHierarchy()) << "its preview poses";
    EXPECT_TRUE(video.unlockAnimCamera->targetTexture);
    env.shop().homeButton->Press();
    env.Seconds(1.5f);
    EXPECT_FALSE(env.ui().shopUI->activeSelf());
    // Leaving the shop must undo the whole preview: the camera loses its texture, the holder is
    // switched off, and so is each character by its own flag, so none reappears when the holder is
    // next shown.
    EXPECT_FALSE(video.unlockAnimCamera->targetTexture) << "the preview camera draws nowhere";
    EXPECT_FALSE(video.unlockAnimCharHolder->activeSelf());
    for (const Ref<GameObject>& c : video.storeChars) EXPECT_FALSE(c && c->activeSelf());
    EXPECT_TRUE(GlobalData::isInPreGame) << "back in the drawing stage";
    EXPECT_TRUE(env.ui().preGameUI->gameObject().activeSelf());
}

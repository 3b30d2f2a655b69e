/*
 * Checks which units the player may choose and how many can still be drawn, in the full GamePlay
 * scene of DrawTestEnv. Ownership lives in the store under item keys that count from 1, while
 * buttons count from 0, so button 3 belongs to item_4. Tests that need owned units write them in
 * the callback that runs before the scene loads, because the buttons are set up from the store.
 * They then tap or select buttons and, for the budgets, draw a stroke and compare the ink left.
 */
#include <gtest/gtest.h>

#include "DrawTestEnv.h"
#include "game/services/AnalyticsService.h"
#include "game/shop/StoreManager.h"
#include "game/ui/UIController.h"
#include "platform/ui/Text.h"

namespace {
void Own(int count) {
    // Marks the first count items as owned. With 0 nothing is written.
    for (int i = 1; i <= count; ++i) Prefs::SetInt("item_" + std::to_string(i), 1);
}
// A missing object counts as hidden. Only the object's own flag is read, so a hidden parent makes
// no difference.
bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }

TEST(Deploy, OwnershipDecidesLocksAndTheHighlightedButton) {
    struct Case {
        int owned;
        int firstLocked, lastUnlocked;
    } cases[] = {{0, 1, 0}, {4, 4, 3}, {14, 0, 0}};
    // With 0 owned the first unit still counts, so button 0 is the last unlocked and 1 the first
    // locked. With 4 owned, buttons 0 to 3 are open. With 14 both answers are 0 and the highlight
    // returns to the first button.
    for (const Case& c : cases) {
        DrawTestEnv env([&] { Own(c.owned); });
        env.Frames(1);
        DeployController& d = env.deploy();
        EXPECT_EQ(d.GetLastLockedDeployButtonIndex(), c.firstLocked) << c.owned << " owned";
        EXPECT_EQ(d.GetLastUnlockedDeployButtonIndex(), c.lastUnlocked);
        ASSERT_NE(d.selectedButton.get(), nullptr);
        EXPECT_EQ(d.selectedButton->index, c.lastUnlocked);
        for (auto& b : d.deployButtons) EXPECT_EQ(Shown(b->selected), b->index == c.lastUnlocked);
        EXPECT_TRUE(StoreManager::IsPurchased("item_1")) << "the first unit is always owned";
        EXPECT_FALSE(Shown(env.button(UnitType::Shield_Man).locked));
        const bool clubberLocked = c.owned < 2;
        EXPECT_EQ(Shown(env.button(UnitType::Clubber).locked), clubberLocked);
        EXPECT_EQ(env.button(UnitType::Clubber).maxInkText->gameObject().activeSelf(), !clubberLocked);
    }
}

TEST(Deploy, UnlockingAProgressUnitOnceReportsOnceAndShopUnitsAreNotUnlocked) {
    DrawTestEnv env;
    env.Frames(1);
    std::vector<AnalyticsService::Report> reports;
    // Subscribed after the scene has loaded, so only reports caused by the calls below are
    // collected.
    EventSubscription s(AnalyticsService::OnReported, [&](const AnalyticsService::Report& r) { reports.push_back(r); });
    env.deploy().UnlockDeployButton(3);
    // The repeat finds item_4 already owned and must not report again. Button 9 is a shop unit and
    // -1 is no button, so neither unlocks or reports anything.
    env.deploy().UnlockDeployButton(3);
    env.deploy().UnlockDeployButton(9);
    env.deploy().UnlockDeployButton(-1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "skin_unlock");
    EXPECT_EQ(reports[0].parameters.at("skin_name"), "potionseller");
    EXPECT_EQ(reports[0].parameters.at("unlock_type"), "specific_achievement");
    EXPECT_EQ(Prefs::GetInt("item_4", 0), 1);
    EXPECT_FALSE(StoreManager::IsPurchased("item_10"));
}

TEST(Deploy, SelectingALockedButtonKeepsTheHighlight) {
    DrawTestEnv env([] { Own(2); });
    env.Frames(1);
    DeployController& d = env.deploy();
    // With two units owned the highlight starts on the Clubber, so this first call really moves
    // it.
    d.Select(&env.button(UnitType::Shield_Man), false);
    d.Select(&env.button(UnitType::Mage), false);
    EXPECT_EQ(d.selectedButton.get(), &env.button(UnitType::Shield_Man));
    EXPECT_TRUE(Shown(env.button(UnitType::Shield_Man).selected));
    d.Select(&env.button(UnitType::Mage), true);  // the gift button's override
    EXPECT_EQ(d.selectedButton.get(), &env.button(UnitType::Mage));
}

TEST(Deploy, TheNewUnitBadgeShowsInOneSceneOnly) {
    DrawTestEnv env([] { Own(3); });
    env.Frames(1);
    EXPECT_TRUE(Shown(env.button(UnitType::Stoner).unlockNotificationRect)) << "the last unlocked unit";
    EXPECT_FALSE(Shown(env.button(UnitType::Clubber).unlockNotificationRect));
    EXPECT_TRUE(Prefs::GetBool("KEY_NOTIFICATION_SHOWN2", false));
    EXPECT_FALSE(Prefs::HasKey("KEY_NOTIFICATION_SHOWN1"));
    // The store outlives the scene, so the key written at the first showing keeps the badge hidden
    // now.
    env.Reload();
    env.Frames(1);
    EXPECT_FALSE(Shown(env.button(UnitType::Stoner).unlockNotificationRect));
    env.button(UnitType::Clubber).isBoughtUnit = true;  // the common bar's just-bought mark
    // For a unit marked as bought, the badge shows although it is not the last unlocked one.
    env.button(UnitType::Clubber).Notification();
    EXPECT_TRUE(Shown(env.button(UnitType::Clubber).unlockNotificationRect));
}

TEST(Deploy, TapRulesLockedShopUnitProgressUnitAndTheRewardUnit) {
    DrawTestEnv env([] { GlobalData::SetIsToGiveRewardUnit(true); });
    env.Frames(1);
    int shopItem = -1;
    EventSubscription s(DeployButtonView::OnSelectItemInStore, [&](int i) { shopItem = i; });
    env.Tap(UnitType::Berserker);  // index 9, a locked shop unit, from the menu
    // The event reports 1 for button 9, so store items have a numbering of their own.
    env.Seconds(1.5f);             // the shop opens under a fade
    EXPECT_EQ(shopItem, 1);
    // Reset so that an event from the next tap would be noticed.
    shopItem = -1;
    env.Tap(UnitType::Potionseller);  // index 3, a locked progress unit
    EXPECT_EQ(shopItem, -1);
    DeployButtonView& giant = env.button(UnitType::Giant);
    EXPECT_TRUE(giant.m_IsToTemporaryActivate);
    EXPECT_FALSE(Shown(giant.locked));
    EXPECT_FALSE(env.button(UnitType::Catapult).m_IsToTemporaryActivate);
    env.registry().uiController()->CloseShop();  // the shop covers the field until Home
    env.Seconds(1.5f);
    env.Play();
    // Tap calls the button's action directly, so it works although Play has hidden the HUD. The
    // locked unit leaves the Shield_Man as the current choice.
    env.Tap(UnitType::Potionseller);
    EXPECT_EQ(env.deploy().currentDeployButton.get(), &env.button(UnitType::Shield_Man));
    env.Tap(UnitType::Giant);
    EXPECT_EQ(env.deploy().currentDeployButton.get(), &giant) << "the reward unit draws although locked";
    // A single point is a press and a lift on the same spot, which places one unit.
    env.Stroke({{0.f, 0.f, -30.f}});
    EXPECT_EQ(env.UnitsOf(UnitType::Giant), 1);
}

TEST(Deploy, BudgetsFollowTheLevelTotalAndTheInvariant) {
    DrawTestEnv env([] { Own(8); });
    // Play adds the level's opponent size to the total, so it is subtracted here. With 5
    // opponents, 1 is set and Play makes it 6.
    env.draw().totalAvailableInk = 6 - env.registry().levelController()->currentLevel->GetOpponentSize();
    env.Play();
    EXPECT_EQ(env.draw().totalAvailableInk, 6);
    EXPECT_EQ(env.button(UnitType::Shield_Man).GetMaxInk(), 6) << "a total of 6 caps the 10 of the shield men";
    EXPECT_EQ(env.button(UnitType::Clubber).GetMaxInk(), 6);
    // The stoners' own limit of 4 is below the total of 6, so here the unit's limit decides.
    EXPECT_EQ(env.button(UnitType::Stoner).GetMaxInk(), 4);
    env.Reload();
    env.draw().totalAvailableInk = 12 - env.registry().levelController()->currentLevel->GetOpponentSize();
    env.Play();
    env.Tap(UnitType::Shield_Man);
    // This 7.5 unit stroke places four units, which lowers both the shared total, from 12 to 8,
    // and the shield men's own limit, from 10 to 6.
    env.Stroke({{-6.f, 0.f, -40.f}, {-6.f, 0.f, -32.5f}});
    ASSERT_EQ(env.UnitsOf(UnitType::Shield_Man), 4);
    EXPECT_EQ(env.button(UnitType::Shield_Man).GetCurrentInk(), 6) << "min(12 - 4, 10 - 4)";
    EXPECT_EQ(env.button(UnitType::Clubber).GetCurrentInk(), 8) << "min(8, 15 - 0)";
    // min(8, 4): units drawn of another type reduce the shared total only, and 8 is still above
    // the stoners' 4.
    EXPECT_EQ(env.button(UnitType::Stoner).GetCurrentInk(), 4);
    EXPECT_EQ(env.button(UnitType::Shield_Man).maxInkText->text, "6");
}
}  // namespace

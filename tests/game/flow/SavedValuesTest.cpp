/*
 * Each test binds a local PersistentStore to Prefs, plants raw integers in it and reads them back
 * through the game's own getters. The first walks a table of unusable values and checks the value
 * read and the log line; the second checks that adding coins and unlocking levels stop at their
 * upper limits. Prefs is handed the store's address, so each binding is undone before that store
 * goes out of scope.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "game/combat/PlayerController.h"
#include "game/flow/LevelController.h"
#include "game/flow/UnitType.h"
#include "game/shop/StoreManager.h"
#include "game/shop/UIShop.h"
#include "platform/core/Log.h"
#include "platform/store/PersistentStore.h"

// Saved values a hand-edited or foreign store may hold: each reads as a value
// the game can use, with one line naming the key and the value.
TEST(SavedValues, OutOfRangeValuesReadAsUsableOnesAndSayWhich) {
    struct Case {
        const char* key;
        int stored;
        std::function<int()> read;
        int expected;
    };
    const char* coins = StoreManager::DEFAULT_VIRTUAL_CURENCY;
    // The lower limit depends on the key: 0 for level, coins and percentages, but 1 for base HP.
    // The ad counter differs from the rest, as 2 and -1 both read as 0.
    const std::vector<Case> cases = {
        {"key_level", -5, [] { return LevelController::GetCurrentLevelIndex(); }, 0},
        {"key_level", INT_MAX, [] { return LevelController::GetCurrentLevelIndex(); }, LevelController::kMaxLevelIndex},
        {coins, -50, [coins] { return StoreManager::GetBalance(coins); }, 0},
        {"percentageIncreasedPlayerHP", INT_MAX, [] { return PlayerController::PercentageIncreasedPlayerHP(); },
         PlayerController::kMaxPercentage},
        {"percentageIncreasedEnemyHP", -80, [] { return PlayerController::PercentageIncreasedEnemyHP(); }, 0},
        {"enemy_giant_hp", 0, [] { return PlayerController::BaseHP(UnitType::Giant, false); }, 1},
        {"player_archer_hp", INT_MAX, [] { return PlayerController::BaseHP(UnitType::Archer, true); },
         PlayerController::kMaxBaseHP},
        {UIShop::KEY_UNLOCK_AD_COUNTER, 2, [] { return UIShop::GetAdCount(); }, 0},
        {UIShop::KEY_UNLOCK_AD_COUNTER, -1, [] { return UIShop::GetAdCount(); }, 0},
    };
    for (const Case& c : cases) {
        // A new store for each case, since key_level and the ad counter appear twice.
        PersistentStore store;
        Prefs::Bind(&store);
        store.SetInt(c.key, c.stored);
        LogCapture log;
        EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored;
        EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored;
        const std::string line = "saved value " + std::string(c.key) + " = " + std::to_string(c.stored) +
                                 " cannot be used; read as " + std::to_string(c.expected);
        EXPECT_EQ(log.Count(line), 1) << line;  // once, however often it is read
        // The checks above are EXPECT, which carry on after a failure, so the unbinding is still
        // reached.
        Prefs::Bind(nullptr);
    }
}

TEST(SavedValues, CoinsSaturateAndLevelsStopAtTheTop) {
    PersistentStore store;
    Prefs::Bind(&store);
    const char* coins = StoreManager::DEFAULT_VIRTUAL_CURENCY;
    store.SetInt(coins, INT_MAX - 10);
    // 300 more coins would pass INT_MAX by 290; a plain int sum would overflow.
    StoreManager::GiveProduct(coins, 300);
    EXPECT_EQ(StoreManager::GetBalance(coins), INT_MAX);
    store.SetInt(coins, -50);
    StoreManager::GiveProduct(coins, 100);  // a win pays onto 0, not onto the debt
    EXPECT_EQ(StoreManager::GetBalance(coins), 100);
    store.SetInt("key_level", LevelController::kMaxLevelIndex);
    LevelController().UnlockLevel();
    EXPECT_EQ(LevelController::GetCurrentLevelIndex(), LevelController::kMaxLevelIndex);
    Prefs::Bind(nullptr);
}

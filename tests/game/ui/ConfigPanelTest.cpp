/*
 * Tests the panel that tunes unit health through sliders, from the saved values to the widgets and
 * back. Opening it shows what is stored, moving a slider cuts the value to a whole number, saves
 * it under the control's key and rewrites the text, and a battle picks the numbers up when it
 * starts. Controls are found by a name stem, such as player_clubber_hp, which the slider and text
 * objects share and the unit keys use as well. Values that the first display should show must be
 * saved before LoadToMenu.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ScreensTestEnv.h"
#include "game/combat/BattleController.h"
#include "game/ui/UIConfigPanel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {

struct PanelEnv : ScreensTestEnv {
    UIConfigPanel& Panel() { return *UIConfigPanel::Instance(); }
    // Returns null when the object or its slider is missing, so a test can also check that a
    // control does not exist.
    Slider* SliderOf(const std::string& stem) {
        GameObject* go = Find(stem + "_slider");
        return go ? go->GetComponent<Slider>() : nullptr;
    }
    // A missing text gives a marker instead of a crash, so the comparison fails with a readable
    // message.
    std::string TextOf(const std::string& stem) {
        GameObject* go = Find(stem + "_text");
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Handlers need the panel's own control, not just a name. An unknown stem marks the test
    // failed but does not stop it, and the first control is returned because a reference must
    // refer to something; the list must therefore not be empty.
    const UIConfigPanel::Control& ControlOf(const std::string& stem) {
        for (const auto& c : Panel().controls)
            if (UIConfigPanel::ObjectStem(c.type, c.playerSide) == stem) return c;
        ADD_FAILURE() << "no control " << stem;
        return Panel().controls.front();
    }
};

}  // namespace

TEST(ConfigPanel, HiddenUntilOpenedAndShowsEveryControlFromTheStore) {
    PanelEnv env;
    PlayerController::SetPercentageIncreasedEnemyHP(35);
    PlayerController::SetBaseHP(UnitType::Samurai, true, 410);
    PlayerController::SetBaseHP(UnitType::Archer, false, 0);  // shown as read: at least 1
    env.LoadToMenu();
    ASSERT_NE(UIConfigPanel::Instance(), nullptr);
    EXPECT_FALSE(env.Active("ConfigWindow"));
    UIConfigPanel::ToggleCurrent();
    EXPECT_TRUE(env.Active("ConfigWindow"));

    std::vector<std::string> stems = {"all_player_hp", "all_enemy_hp"};
    for (const char* w : {"shieldman", "clubber", "stoner", "potionseller", "mage", "archer", "samurai", "spearman",
                          "ballon_shoter", "berserker", "bomb_carrier", "boar_rider"})
        for (const char* side : {"player_", "enemy_"}) stems.push_back(side + std::string(w) + "_hp");
    // 2 controls for whole sides plus 12 units on 2 sides make 26.
    ASSERT_EQ(env.Panel().controls.size(), 26u);
    for (const std::string& s : stems) {
        EXPECT_NE(env.SliderOf(s), nullptr) << s;
        EXPECT_TRUE(env.Active(s + "_text")) << s;
    }
    // These two units have no sliders, on the sides checked here.
    EXPECT_EQ(env.Find("player_giant_hp_slider"), nullptr);
    EXPECT_EQ(env.Find("enemy_catapult_hp_slider"), nullptr);

    // Mixes values saved above with defaults nobody set, such as 80% and 400. The samurai has 410
    // on one side and 400 on the other, which would catch mixed-up sides; the archer's stored 0 is
    // shown as 1.
    const struct {
        const char* stem;
        const char* text;
        float slider;
    } shown[] = {{"all_player_hp", "80%", 80.f},        {"all_enemy_hp", "35%", 35.f},
                 {"player_samurai_hp", "410", 410.f},   {"enemy_samurai_hp", "400", 400.f},
                 {"enemy_berserker_hp", "500", 500.f}, {"enemy_archer_hp", "1", 1.f},
                 {"player_ballon_shoter_hp", "100", 100.f}};
    for (const auto& c : shown) {
        EXPECT_EQ(env.TextOf(c.stem), c.text) << c.stem;
        EXPECT_FLOAT_EQ(env.SliderOf(c.stem)->value(), c.slider) << c.stem;
    }

    // Every control fits the 540 x 960 screen: nothing to scroll.
    const UIRect screen{0.f, 0.f, 540.f, 960.f};
    for (const std::string& s : stems)
        for (const char* part : {"_slider", "_text"}) {
            const UIRect r = env.Find(s + part)->GetComponent<RectTransform>()->screenRect();
            EXPECT_TRUE(r.xMin() >= screen.xMin() && r.xMax() <= screen.xMax() && r.yMin() >= screen.yMin() &&
                        r.yMax() <= screen.yMax())
                << s << part;
        }

    ASSERT_TRUE(env.Tap("ConfigClose"));
    EXPECT_FALSE(env.Active("ConfigWindow"));
}

TEST(ConfigPanel, HandlersTruncateAndWriteTheKeys) {
    PanelEnv env;
    env.LoadToMenu();
    UIConfigPanel::ToggleCurrent();
    // Fractions are cut off, not rounded: 120.9 is stored as 120 and 0.99 as 0. 1e12 does not fit
    // an int, so it must be held at the largest one, 2147483647, before the conversion.
    const struct {
        const char* stem;
        float value;
        const char* key;
        int stored;
        const char* text;
    } cases[] = {
        {"all_player_hp", 120.9f, "percentageIncreasedPlayerHP", 120, "120%"},
        {"all_enemy_hp", 0.99f, "percentageIncreasedEnemyHP", 0, "0%"},
        {"all_enemy_hp", -20.7f, "percentageIncreasedEnemyHP", -20, "-20%"},  // towards zero, not down
        {"player_clubber_hp", 250.5f, "player_clubber_hp", 250, "250"},
        {"enemy_ballon_shoter_hp", 1999.99f, "enemy_ballon_shoter_hp", 1999, "1999"},
        {"enemy_boar_rider_hp", 1e12f, "enemy_boar_rider_hp", 2147483647, "2147483647"},
    };
    for (const auto& c : cases) {
        // The handler is called directly, so the value arrives as given, without passing through
        // the slider and its range.
        env.Panel().OnValueChanged(env.ControlOf(c.stem), c.value);
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.stored) << c.stem;
        EXPECT_EQ(env.TextOf(c.stem), c.text) << c.stem;
    }
    // Not a number writes nothing.
    env.Panel().OnValueChanged(env.ControlOf("player_clubber_hp"), std::nanf(""));
    // 250 is left from the clubber's case in the table, so the skipped write can be told from a
    // key that was never set, which would read -1.
    EXPECT_EQ(Prefs::GetInt("player_clubber_hp", -1), 250);

    // A finger on the slider goes the same way: the middle of the enemy mage's track.
    Slider& mage = *env.SliderOf("enemy_mage_hp");
    const UIRect r = mage.GetComponent<RectTransform>()->screenRect();
    // Press and release each get a frame of their own, so that the slider sees a complete touch.
    env.input->InjectDown(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    env.Frames(1);
    env.input->InjectUp(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    env.Frames(1);
    const int stored = Prefs::GetInt("enemy_mage_hp", -1);
    // The touch lands on a pixel, not on an exact value, so a small margin is allowed. The text
    // and the slider are then compared with what was really stored.
    EXPECT_NEAR(stored, 500, 5);
    EXPECT_EQ(env.TextOf("enemy_mage_hp"), std::to_string(stored));
    EXPECT_EQ(static_cast<int>(mage.value()), stored);
}

TEST(ConfigPanel, ANewValueCountsFromTheNextBattle) {
    PanelEnv env;
    env.LoadToMenu();
    PlayerView& unit = env.AddPlayerUnit({0.f, 0.f, -20.f});
    // The type has to be set before the battle starts, since it decides which saved health the
    // unit receives.
    unit.unitType = UnitType::Clubber;
    UIConfigPanel::ToggleCurrent();
    // Setting the slider's value goes through the panel's handler, so both numbers are already
    // saved at this point.
    env.SliderOf("player_clubber_hp")->SetValue(300.f);
    env.SliderOf("all_player_hp")->SetValue(50.f);
    EXPECT_FLOAT_EQ(unit.hp, 100.f);  // nothing changes before the battle
    Controller::self()->battleController()->StartBattle();
    // The unit's own 300 is raised by the side's 50%: 300 * 1.5 = 450.
    EXPECT_FLOAT_EQ(unit.hp, 450.f);
}

/*
 * Checks which screen each phase of the game shows, how Play, Go and Settings behave when pressed
 * at the wrong moment, and when the loading cover lifts. Most tests drive the full scene through
 * ScreensTestEnv in play order: load to the menu, Play, add a unit, Go. Two of the cover tests use
 * a bare scene instead, where nothing reports a start-up step unless the test raises its event.
 * Counters subscribed to the game's events show that something happened exactly once, or not at
 * all.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "ScreensTestEnv.h"
#include "game/combat/BattleController.h"
#include "game/flow/AddressableController.h"
#include "game/flow/GameController.h"
#include "game/level/CastleController.h"
#include "game/ui/UICommon.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIMenu.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {
struct PhaseRow {
    const char* phase;
    std::array<bool, 4> shown;  // Menu, PreGame, InGame, GameOver
};

// Just the common bar and its cover, so the test raises every start-up step itself.
struct GameTestEnvForCover {
    // The root stays inactive until m_FadeImage is set, so the common bar first becomes active
    // with its cover in place. Time is shared by the whole run and is reset so that each
    // environment counts from zero.
    GameTestEnvForCover() {
        Time::Reset();
        engine.AddSystem(std::make_unique<TweenSystem>());
        GameObject& root = engine.scene().CreateGameObject("Common");
        root.SetActive(false);
        GameObject& cover = engine.scene().CreateGameObject("Cover", &root.transform());
        cover.AddComponent<RectTransform>();
        common = &root.AddComponent<UICommon>();
        common->m_FadeImage = Ref<Image>(&cover.AddComponent<Image>());
        root.SetActive(true);
    }
    // Runs before the members are destroyed, so the scene's objects go while the engine is still
    // whole.
    ~GameTestEnvForCover() { engine.scene().ClearForLoad(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }
    Engine engine;
    // Owned by the scene and valid until the destructor clears it.
    UICommon* common = nullptr;
};

void ExpectScreens(ScreensTestEnv& env, const PhaseRow& row) {
    // Must keep the order of PhaseRow::shown, since both are read with the same index.
    const char* names[] = {"Menu", "PreGame", "InGame", "GameOver"};
    EXPECT_STREQ(GlobalData::PhaseName(), row.phase);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(env.Active(names[i]), row.shown[static_cast<size_t>(i)]) << row.phase << ": " << names[i];
}
}  // namespace

TEST(Screens, EachPhaseShowsExactlyItsScreen) {
    ScreensTestEnv env;
    env.LoadToMenu();
    ExpectScreens(env, {"menu", {true, false, false, false}});
    EXPECT_STREQ(env.uiController().CurrentScreen(), "menu");
    EXPECT_FALSE(env.Active("DrawAreaLine"));

    ASSERT_TRUE(env.Tap("Play"));
    env.Seconds(0.5f);
    ExpectScreens(env, {"pregame", {false, true, false, false}});
    EXPECT_TRUE(env.Active("DrawAreaLine"));

    env.AddPlayerUnit({0.f, 0.f, -20.f});
    // Go takes notice of the new unit during a frame, so it is checked only after one has run.
    env.Frames(1);
    ASSERT_TRUE(env.FindButton("Go")->IsInteractable());
    ASSERT_TRUE(env.Tap("Go"));
    env.Seconds(0.5f);
    ExpectScreens(env, {"battle", {false, false, true, false}});
    EXPECT_FALSE(env.Active("DrawAreaLine"));
    EXPECT_STREQ(env.uiController().CurrentScreen(), "battle");
}

TEST(Screens, PlayTwiceAndPlayDuringTheBattleDoNothingMore) {
    ScreensTestEnv env;
    env.LoadToMenu();
    int opens = 0;
    // Subscribed after the load, so only openings caused by the calls below are counted.
    EventSubscription s(UIController::OnPreGameUIOpen, [&] { ++opens; });
    UIMenu* menu = env.Find("Menu")->GetComponent<UIMenu>();
    menu->PlayButtonAction();
    menu->PlayButtonAction();
    EXPECT_EQ(opens, 1);
    // The phase is switched by hand and the button's lock released, so only the check on the phase
    // can stop the third call.
    GlobalData::isInPreGame = false;
    GlobalData::isInGamePlay = true;
    menu->m_IsButtonPressed = false;
    menu->PlayButtonAction();
    EXPECT_EQ(opens, 1);
}

// Go with nothing drawn must leave the player a way on: Undo, Clear and Home
// go only when the battle really starts.
TEST(Screens, GoWithNoUnitKeepsUndoClearAndHome) {
    ScreensTestEnv env;
    env.LoadToMenu();
    env.Tap("Play");
    env.Seconds(0.5f);
    int starts = 0;
    EventSubscription s(BattleController::OnBattleStart, [&] { ++starts; });
    EXPECT_FALSE(env.FindButton("Go")->IsInteractable()) << "nothing drawn yet";
    // Raising the event directly goes round the button's disabled state, so the handler itself has
    // to refuse an empty army.
    env.FindButton("Go")->onClick.Raise();  // a press that gets through anyway
    EXPECT_STREQ(GlobalData::PhaseName(), "pregame");
    EXPECT_EQ(starts, 0);
    for (const char* b : {"Undo", "Clear", "Home"}) EXPECT_TRUE(env.FindButton(b)->IsInteractable()) << b;

    env.AddPlayerUnit({0.f, 0.f, -20.f});
    env.Frames(1);
    env.Tap("Go");
    EXPECT_STREQ(GlobalData::PhaseName(), "battle");
    EXPECT_EQ(starts, 1);
    for (const char* b : {"Undo", "Clear", "Home"}) EXPECT_FALSE(env.FindButton(b)->interactable()) << b;
    env.FindButton("Go")->onClick.Raise();
    EXPECT_EQ(starts, 1) << "a second Go during the battle does nothing";
}

TEST(Screens, GameOverFollowsTheBattleOverByOneSecondOfGameTime) {
    ScreensTestEnv env;
    env.LoadToMenu();
    int opened = 0;
    EventSubscription s(UIController::OnGameOverUIOpen, [&] { ++opened; });
    env.Tap("Play");
    env.AddPlayerUnit({0.f, 0.f, -20.f});
    env.Frames(2);
    env.Tap("Go");
    BattleController::OnBattleOver.Raise();  // the battle's own handler sets normal speed
    // Set after the event, because the handler would otherwise put the speed back to normal.
    Time::SetTimeScale(2.f);
    env.Frames(29);  // 0.97 s of game time at 2x
    EXPECT_EQ(opened, 0);
    // 31 frames at double speed make 1.03 s of game time but only 0.52 s of real time, so the wait
    // is shown to follow game time.
    env.Frames(2);
    EXPECT_EQ(opened, 1);
    EXPECT_STREQ(env.uiController().CurrentScreen(), "gameover");
}

TEST(Screens, SettingsOpenAtOnceOverTheMenuAndCloseOnlyAfterOpening) {
    ScreensTestEnv env;
    env.LoadToMenu();
    ASSERT_TRUE(env.Tap("Settings"));
    EXPECT_STREQ(env.uiController().CurrentScreen(), "settings");
    env.Tap("SettingsClose");  // during the opening: locked
    env.Seconds(1.f);
    EXPECT_STREQ(env.uiController().CurrentScreen(), "settings");

    // One tap switches the sound off, which is stored as 1. Two taps on vibration bring it back to
    // 0, and the default of -1 proves that the zero was really written.
    env.Tap("SoundToggle");
    EXPECT_EQ(env.store.GetInt("key_sound", 0), 1);
    env.Tap("VibrationToggle");
    env.Tap("VibrationToggle");
    EXPECT_EQ(env.store.GetInt("key_vibration", -1), 0);
    env.Tap("SettingsClose");
    env.Seconds(1.f);
    EXPECT_STREQ(env.uiController().CurrentScreen(), "menu");
    EXPECT_FALSE(env.Active("SettingsScreen"));
    // The switch is read back by the next scene.
    env.Load();
    env.Frames(2);
    ASSERT_NE(SoundManager::Instance(), nullptr);
    EXPECT_FALSE(SoundManager::Instance()->isSoundOn);
}

// The cover lifts after the last of the six start-up steps, whatever their order.
TEST(LoadingCover, WaitsForEveryStartUpStepInAnyOrder) {
    // The numbers in orders are indexes into this table. With fewer entries than StepCount the
    // rest would be null and raising them would crash.
    Event<>* events[UICommon::StepCount] = {
        &AddressableController::OnEnvironmentIsLoaded, &AddressableController::OnLevelIsLoaded,
        &AddressableController::OnPlayersDoneLoaded,   &AddressableController::OnWallsDoneLoaded,
        &CastleController::OnCastleSpawn,              &AddressableController::OnEnvironmentMapSpawned};
    const std::vector<std::array<int, 6>> orders{{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {4, 2, 0, 5, 3, 1}};
    for (const auto& order : orders) {
        // The cover lifts once per scene, so every order needs its own.
        GameTestEnvForCover env;
        UICommon& common = *env.common;
        int done = 0;
        EventSubscription s(AddressableController::OnDoneLoadingEverything, [&] { ++done; });
        for (size_t i = 0; i < order.size(); ++i) {
            events[order[i]]->Raise();
            // Six half-second waits make 3 s, well short of the ten-second limit, so the cover can
            // lift here only because the steps are complete.
            env.Frames(30);
            EXPECT_EQ(common.coverLifted(), i + 1 == order.size()) << "after step " << i;
            // Counts down from five after the first step to zero after the last.
            EXPECT_EQ(common.MissingSteps().size(), order.size() - i - 1);
        }
        EXPECT_EQ(done, 1);
    }
}

// Never a black screen for good: a step that never reports is named and the cover lifts.
TEST(LoadingCover, LiftsAfterTenSecondsNamingWhatNeverCame) {
    GameTestEnvForCover env;
    AddressableController::OnEnvironmentIsLoaded.Raise();
    AddressableController::OnLevelIsLoaded.Raise();
    AddressableController::OnPlayersDoneLoaded.Raise();
    AddressableController::OnWallsDoneLoaded.Raise();
    // Every step but the castle's has now reported, which is why OnCastleSpawn is the one name
    // expected below.
    AddressableController::OnEnvironmentMapSpawned.Raise();
    // Nine seconds and then eleven enclose the ten-second limit without depending on the exact
    // frame.
    env.Frames(9 * 60);
    EXPECT_FALSE(env.common->coverLifted());
    env.Frames(2 * 60);
    EXPECT_TRUE(env.common->coverLifted());
    EXPECT_EQ(env.common->MissingSteps(), std::vector<std::string>{"OnCastleSpawn"});
    EXPECT_FALSE(env.common->m_FadeImage->gameObject().activeSelf());
}

TEST(LoadingCover, TheRealSceneLiftsItOnItsOwn) {
    ScreensTestEnv env;
    env.Load();
    EXPECT_TRUE(env.Active("LoadingCover"));
    // Far below the ten-second limit, so a lifted cover means that the scene reported all its
    // steps by itself.
    env.Seconds(1.5f);
    UICommon* common = env.Find("Common")->GetComponent<UICommon>();
    EXPECT_TRUE(common->coverLifted()) << common->MissingSteps().size();
    EXPECT_FALSE(env.Active("LoadingCover"));
}

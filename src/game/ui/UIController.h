#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Canvas;
class GameObject;
class Text;
class UICanvasAnimator;
class UICommon;
class UIGameOver;
class UIInGame;
class UIMenu;
class UIPreGame;
class UISettings;
class UITutorial;
class UIEnvironmentMap;

// Switches the screens as the game moves through its phases (menu, drawing,
// battle, result; the shop and the settings over the menu) and announces
// each change. The phase panels are shown by the game canvas's animator
// triggers "PreGame", "InGame" and "GameOver".
class UIController : public Component {
public:
    bool IsToShowMap = false;

    Ref<Canvas> gameCanvas;
    Ref<UIMenu> menuUI;
    Ref<UIPreGame> preGameUI;
    Ref<UIInGame> inGameUI;
    Ref<GameObject> gameOverUI;
    Ref<GameObject> shopUI;
    Ref<UICommon> commonUI;
    Ref<UITutorial> tutorialUI;
    Ref<UISettings> settingsUI;
    Ref<UIEnvironmentMap> environmentMapUI;
    Ref<UICanvasAnimator> canvasAnim;
    Ref<GameObject> lineCanvas;
    Ref<GameObject> drawHereText;
    std::function<void(bool)> isOKClicked;

    // Each starts with one empty handler, so raising needs no test.
    static Event<> OnMenuUIOpen;
    static Event<> OnPreGameUIOpen;
    static Event<> OnGameUIOpen;
    static Event<> OnGameOverUIOpen;
    static Event<> OnSettingsUIOpen;
    // Raised after every screen change with the name of the screen now in front.
    static inline Event<const char*> OnScreenChanged;

    static constexpr const char* kNoVideoTitle = "Warning!";
    static constexpr const char* kNoVideoDetails = "No video ads are available!";

    void Awake() override;
    void OnEnable() override;

    void LoadMenuUI();
    void LoadPreGameUI();
    void ShowInGameUI();
    void ShowGameOverUI();
    void TriggerAnim(int triggerHash);
    void LineCanvasStatus(bool status);
    void DrawHereTextStatus(bool status);

    void OpenShop(std::function<void(bool)> isDone);
    void CloseShop();
    void OpenSettigs(std::function<void(bool)> isDone);
    void CloseSettings();
    void OpenPopupUponUnavailableAds(std::function<void(bool)> isClicked);

    // What the player looks at now: "menu", "pregame", "battle", "gameover",
    // "shop" or "settings" (the last two over the menu).
    const char* CurrentScreen() const;

    static int PreGameHash();
    static int InGameHash();
    static int GameOverHash();

private:
    void OnBattleStartHandler();
    void OnBattleOverHandler();
    Coroutine ShowGameOverLater();
    void ScreenChanged();

    const char* m_phaseScreen = "menu";
};

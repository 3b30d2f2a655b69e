/*
 * Moves the interface between the game's phases. A phase method such as LoadMenuUI records the
 * phase name, raises its static event and ends in ScreenChanged, which sends CurrentScreen to the
 * listeners. Battle start, battle end and the drawing hints arrive as events subscribed in
 * OnEnable. The shop and the settings lie over a phase without touching m_phaseScreen, so the
 * phase's name returns by itself once they are inactive. Shop changes run as callbacks handed to
 * the navigation fade, or at once without a Navigation.
 */
#include "game/ui/UIController.h"

#include "game/combat/BattleController.h"
#include "game/draw/DrawController.h"
#include "game/flow/AddressableController.h"
#include "game/flow/GlobalData.h"
#include "game/flow/Navigation.h"
#include "game/flow/Wait.h"
#include "game/shop/UIShop.h"
#include "game/ui/IncentivePopUp.h"
#include "game/ui/UICanvasAnimator.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIEnvironmentMap.h"
#include "game/ui/UIInGame.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIPreGame.h"
#include "game/ui/UISettings.h"
#include "game/ui/UITutorial.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"

Event<> UIController::OnMenuUIOpen = EventWithEmptyHandler();
Event<> UIController::OnPreGameUIOpen = EventWithEmptyHandler();
Event<> UIController::OnGameUIOpen = EventWithEmptyHandler();
Event<> UIController::OnGameOverUIOpen = EventWithEmptyHandler();
Event<> UIController::OnSettingsUIOpen = EventWithEmptyHandler();

namespace {
void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
// Gives null for an unset reference, which SetActive accepts, so a scene may leave out a panel.
template <class T>
GameObject* ObjectOf(const Ref<T>& r) {
    return r ? &r->gameObject() : nullptr;
}
}  // namespace

int UIController::PreGameHash() { return UICanvasAnimator::Hash("PreGame"); }
int UIController::InGameHash() { return UICanvasAnimator::Hash("InGame"); }
int UIController::GameOverHash() { return UICanvasAnimator::Hash("GameOver"); }

// Puts the panels in their starting state whatever the scene was built with. IsToShowMap is reset
// first, so a value set before Awake does not last.
void UIController::Awake() {
    IsToShowMap = false;
    if (gameCanvas) gameCanvas->gameObject().SetActive(true);
    SetActive(ObjectOf(menuUI), true);
    SetActive(ObjectOf(tutorialUI), true);
    SetActive(ObjectOf(commonUI), true);
    SetActive(ObjectOf(preGameUI), false);
    SetActive(ObjectOf(inGameUI), false);
    SetActive(gameOverUI.get(), false);
    SetActive(shopUI.get(), false);
    SetActive(ObjectOf(settingsUI), false);
    SetActive(ObjectOf(environmentMapUI), IsToShowMap);
    LineCanvasStatus(false);
    if (canvasAnim) canvasAnim->SetEnabled(true);
}

void UIController::OnEnable() {
    Listen(BattleController::OnBattleStart, [this] { OnBattleStartHandler(); });
    Listen(BattleController::OnBattleOver, [this] { OnBattleOverHandler(); });
    Listen(DrawController::OnDrawHereTextStatus, [this](bool v) { DrawHereTextStatus(v); });
    Listen(DrawController::OnTutorialHint, [this](int step, bool v) {
        if (tutorialUI) tutorialUI->PreGameTutorialStatus(step, v);
    });
}

// The phase name is set before the event is raised, so a handler that asks CurrentScreen already
// gets the new phase.
void UIController::LoadMenuUI() {
    m_phaseScreen = "menu";
    OnMenuUIOpen.Raise();
    if (menuUI) menuUI->FadeBG(IsToShowMap ? 0.f : 0.1f);
    ScreenChanged();
    if (IsToShowMap) return;
    // Without the map the menu stands for it in the loading cover's count.
    AddressableController::OnEnvironmentMapSpawned.Raise();
}

void UIController::LoadPreGameUI() {
    m_phaseScreen = "pregame";
    OnPreGameUIOpen.Raise();
    if (menuUI) menuUI->FadeBG(0.f);
    if (IsToShowMap && environmentMapUI) environmentMapUI->Close();
    // The line canvas shows while drawing, except in a player castle level; ShowInGameUI hides it
    // again.
    LineCanvasStatus(!GlobalData::isInPlayerCastleLevel);
    TriggerAnim(PreGameHash());
    ScreenChanged();
}

void UIController::OnBattleStartHandler() { ShowInGameUI(); }

void UIController::ShowInGameUI() {
    m_phaseScreen = "battle";
    OnGameUIOpen.Raise();
    if (tutorialUI) tutorialUI->PreGameTutorialStatus(2, false);
    LineCanvasStatus(false);
    TriggerAnim(InGameHash());
    ScreenChanged();
}

void UIController::OnBattleOverHandler() { StartCoroutine(ShowGameOverLater()); }

// Puts a pause between the end of the battle and its result; until then CurrentScreen still
// answers with the battle phase.
Coroutine UIController::ShowGameOverLater() {
    co_await Wait::one;
    ShowGameOverUI();
}

void UIController::ShowGameOverUI() {
    m_phaseScreen = "gameover";
    OnGameOverUIOpen.Raise();
    TriggerAnim(GameOverHash());
    ScreenChanged();
}

// Without an animator the trigger is dropped, yet the phase change is still announced.
void UIController::TriggerAnim(int triggerHash) {
    if (canvasAnim) canvasAnim->SetTrigger(triggerHash);
}

void UIController::LineCanvasStatus(bool status) { SetActive(lineCanvas.get(), status); }

void UIController::DrawHereTextStatus(bool status) { SetActive(drawHereText.get(), status); }

// Calls isDone(true) after the shop is open, which with a fade happens when Navigation runs the
// callback. If this controller is gone by then, the shop stays shut and isDone is not called.
void UIController::OpenShop(std::function<void(bool)> isDone) {
    Navigation* nav = Navigation::Instance();
    Ref<UIController> self(this);
    auto open = [self, isDone = std::move(isDone)] {
        UIController* ui = self.get();
        if (!ui) return;
        // Activated first, so the shop's Open works on an active object.
        SetActive(ui->shopUI.get(), true);
        if (UIShop* shop = ui->shopUI ? ui->shopUI->GetComponent<UIShop>() : nullptr) shop->Open();
        ui->ScreenChanged();
        if (isDone) isDone(true);
    };
    if (nav)
        nav->FadeInOut(open);
    else
        open();
}

// A UIShop closes itself; an object without that component is simply deactivated. The Ref covers a
// controller destroyed before the fade runs the callback.
void UIController::CloseShop() {
    Ref<UIController> self(this);
    auto close = [self] {
        if (UIController* ui = self.get()) {
            if (UIShop* shop = ui->shopUI ? ui->shopUI->GetComponent<UIShop>() : nullptr)
                shop->Close();
            else
                SetActive(ui->shopUI.get(), false);
            ui->ScreenChanged();
        }
    };
    if (Navigation* nav = Navigation::Instance())
        nav->FadeInOut(close);
    else
        close();
}

// Needs no fade, so isDone has already run when this returns.
void UIController::OpenSettigs(std::function<void(bool)> isDone) {
    SetActive(ObjectOf(settingsUI), true);
    if (settingsUI) settingsUI->Open();
    ScreenChanged();
    if (isDone) isDone(true);
}

void UIController::CloseSettings() {
    if (settingsUI) settingsUI->Close();
}

void UIController::OpenPopupUponUnavailableAds(std::function<void(bool)> isClicked) {
    // A later request replaces a pending one: only the last caller hears back.
    isOKClicked = std::move(isClicked);
    IncentivePopUp* popup = IncentivePopUp::Instance();
    // With no popup in the scene the caller is answered at once, so buttons waiting for the OK are
    // not left locked.
    if (!popup) {
        Log::Warn("{} {}", kNoVideoTitle, kNoVideoDetails);
        if (auto cb = std::move(isOKClicked)) cb(true);
        return;
    }
    Ref<UIController> self(this);
    popup->Open(kNoVideoTitle, kNoVideoDetails, "OK", false, [self](bool) {
        UIController* ui = self.get();
        if (!ui) return;
        // Moved to a local before the call, so a callback that asks for the popup again can store
        // its own without replacing the function being run.
        if (auto cb = std::move(ui->isOKClicked)) cb(true);
    });
}

// The settings are tested first and win if both are open. With the phase "menu" and an active shop
// the answer is "shop", and "menu" again once the shop object is inactive.
const char* UIController::CurrentScreen() const {
    if (settingsUI && settingsUI->gameObject().activeSelf()) return "settings";
    if (shopUI && shopUI->activeSelf()) return "shop";
    return m_phaseScreen;
}

void UIController::ScreenChanged() { OnScreenChanged.Raise(CurrentScreen()); }

/*
 * Runs the screen on which the army is drawn before a battle. OnEnable connects the buttons and
 * the ink event to their handlers, and while GlobalData::isInPreGame holds, Update keeps the bar's
 * colour and the Go button in step with the drawing. The click handlers share m_IsButtonPressed as
 * a lock, so none starts while another holds it. Go ends the stage by switching the two GlobalData
 * flags and starting the battle, while Home leaves by reloading the scene.
 */
#include "game/ui/UIPreGame.h"

#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/draw/DrawController.h"
#include "game/flow/Controller.h"
#include "game/flow/LevelController.h"
#include "game/flow/GlobalData.h"
#include "game/flow/Navigation.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIController.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITween.h"

namespace {
PlayerController* Players() {
    Controller* c = Controller::self();
    return c ? c->playerController() : nullptr;
}
// Without a controller the army counts as empty, which keeps Go disabled instead of failing.
size_t ArmySize() {
    PlayerController* pc = Players();
    return pc ? pc->selfPlayers.size() : 0;
}
void SetInteractable(const Ref<Button>& b, bool v) {
    if (b) b->SetInteractable(v);
}
}  // namespace

void UIPreGame::Awake() {
    // Update touches the button only when the state changes, so the starting state has to be
    // pushed here. Otherwise an empty army would match the initial false and the button would keep
    // whatever state it came with.
    if (goButton) goButton->SetInteractable(m_goInteractable);
    if (inkVideoAdButton) inkVideoAdButton->gameObject().SetActive(false);
}

void UIPreGame::OnEnable() {
    Controller* c = Controller::self();
    if (UIController* ui = c ? c->uiController() : nullptr)
        if (UICommon* common = ui->commonUI.get()) common->AnimateButtomRect(true, 0.5f);
    if (goButton) Listen(goButton->onClick, [this] { Go(); });
    if (undoButton) Listen(undoButton->onClick, [this] { Undo(); });
    if (clearButton) Listen(clearButton->onClick, [this] { Clear(); });
    if (homeButton) Listen(homeButton->onClick, [this] { Home(); });
    if (inkVideoAdButton) Listen(inkVideoAdButton->onClick, [this] { InkVideo(); });
    Listen(DrawController::OnInkFillChanged, [this](float f) { UpdateCapBar(f); });
}

void UIPreGame::Update() {
    if (!GlobalData::isInPreGame) return;
    if (Image* fill = capBarFillImage.get()) {
        // The colour follows the fill as displayed, not the value last requested, so it shifts
        // along while the bar is still moving. With the header's colours a half-full bar aims at
        // (0.53, 0.48, 0.255).
        const Color c = Color::Lerp(startColor, endColor, fill->fillAmount());
        // m_ColorValue holds the last colour aimed at; comparing with it avoids starting a new
        // tween on every frame of a resting bar.
        if (!(c == m_ColorValue)) {
            m_ColorValue = c;
            TweenSystem::Of(gameObject()).Kill(fill);
            UITween::Colour(*fill, c, 0.1f).SetEase(Ease::OutQuad);
        }
    }
    const bool canGo = ArmySize() > 0;
    if (canGo != m_goInteractable) {
        m_goInteractable = canGo;
        SetInteractable(goButton, canGo);
    }
}

void UIPreGame::UpdateCapBar(float endValue) {
    // A share outside the range is cut to it, so 1.3 fills the bar exactly.
    if (Image* fill = capBarFillImage.get()) UITween::Fill(*fill, Mathf::Clamp01(endValue), 0.2f).SetEase(Ease::OutQuad);
}

void UIPreGame::ShowVideoOffer() {
    if (inkVideoAdButton && !inkVideoAdButton->gameObject().activeSelf()) inkVideoAdButton->gameObject().SetActive(true);
}

void UIPreGame::HideVideoOffer() {
    if (inkVideoAdButton) inkVideoAdButton->gameObject().SetActive(false);
}

void UIPreGame::Go() {
    if (m_IsButtonPressed) return;
    PlayerController* pc = Players();
    // Checked before the lock is taken, so a refused press leaves the buttons usable once the undo
    // has ended.
    if (pc && pc->isUndoing) return;
    m_IsButtonPressed = true;
    // Undo, Clear and Home go only when the battle really starts: a Go with
    // nothing drawn must leave the player a way on.
    if (!GlobalData::isInGamePlay && ArmySize() > 0) {
        SetInteractable(clearButton, false);
        SetInteractable(undoButton, false);
        SetInteractable(homeButton, false);
        SoundManager::PlayButtonSound();
        VibrationManager::HapticLight();
        // Both flags change before StartBattle, so whatever it runs already sees the battle as
        // under way, and Undo and Clear refuse from here on.
        GlobalData::isInPreGame = false;
        GlobalData::isInGamePlay = true;
        Controller* c = Controller::self();
        if (BattleController* bc = c ? c->battleController() : nullptr) bc->StartBattle();
    }
    m_IsButtonPressed = false;
}

void UIPreGame::Undo() {
    if (m_IsButtonPressed || GlobalData::isInGamePlay) return;
    m_IsButtonPressed = true;
    SoundManager::PlayButtonSound();
    if (PlayerController* pc = Players()) pc->Undo();
    m_IsButtonPressed = false;
}

void UIPreGame::Clear() {
    if (m_IsButtonPressed || GlobalData::isInGamePlay) return;
    m_IsButtonPressed = true;
    SoundManager::PlayButtonSound();
    if (PlayerController* pc = Players()) pc->Clear();
    m_IsButtonPressed = false;
}

void UIPreGame::Home() {
    if (m_IsButtonPressed) return;
    m_IsButtonPressed = true;
    SoundManager::PlayButtonSound();
    VibrationManager::HapticLight();
    // The leave is reported before the scene load is requested, while this scene's level
    // controller is still at hand.
    if (Controller* c = Controller::self())
        if (LevelController* lc = c->levelController()) lc->ReportDrawingStageFinish("leave");
    // The reload opens at the menu; the lock stays, this screen is leaving.
    if (Navigation* nav = Navigation::Instance()) nav->LoadScene(Scenes::GamePlay, 0.f);
}

void UIPreGame::InkVideo() {
    if (m_IsButtonPressed) return;
    m_IsButtonPressed = true;
    SoundManager::PlayButtonSound();
    m_IsButtonPressed = false;
}

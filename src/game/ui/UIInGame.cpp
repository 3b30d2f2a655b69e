/*
 * Runs the battle HUD mostly from events. OnEnable subscribes the buttons and the camera and
 * battle events to the handlers here, Awake hides the counter and card groups, and Start fades
 * them in with the first counts. The fast-forward button asks the battle controller for a speed,
 * while the speed texts follow the speed event. fadeTween holds the button's blink, so a blink
 * must be ended before another replaces it.
 */
#include "game/ui/UIInGame.h"

#include <cmath>
#include <string>

#include "game/camera/CameraController.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITween.h"

namespace {
Cam::CameraController* CameraRig() {
    Controller* c = Controller::self();
    return c ? c->cameraController() : nullptr;
}
BattleController* Battle() {
    Controller* c = Controller::self();
    return c ? c->battleController() : nullptr;
}
}  // namespace

// Rounds up, so 1 gives "1x" and 1.5 gives "2x".
std::string UIInGame::SpeedValueText(float timeScale) {
    return std::to_string(static_cast<int>(std::ceil(timeScale))) + "x";
}

// Uses the same rounding as SpeedValueText, so the two texts agree: 1 offers the speed-up, while
// 1.5 rounds to 2 and offers normal speed.
const char* UIInGame::SpeedLabel(float timeScale) {
    return static_cast<int>(std::ceil(timeScale)) == 1 ? "Speed it up!" : "Normal Speed!";
}

// Both groups start at alpha 0 because Start fades them up to 1; without this they would show at
// once.
void UIInGame::Awake() {
    BuildBlink();
    DeactiveTween();
    if (gameUnitCounterCanvasGroup) gameUnitCounterCanvasGroup->SetAlpha(0.f);
    if (cardCanvasGroup) cardCanvasGroup->SetAlpha(0.f);
}

// The loop count of -1 repeats the blink until something kills it, which is why its handle is kept
// in fadeTween.
void UIInGame::BuildBlink() {
    Image* img = fastForwardImage.get();
    if (!img) return;
    fadeTween = UITween::Fade(*img, noAlpha, 0.2f).SetLoops(-1, LoopType::Yoyo).SetDelay(2.f);
}

void UIInGame::Start() {
    // The panels stay in place and fade in over the battlefield.
    if (gameUnitCounterCanvasGroup) UITween::Fade(*gameUnitCounterCanvasGroup, 1.f, 0.5f);
    Controller* c = Controller::self();
    if (PlayerController* pc = c ? c->playerController() : nullptr)
        UpdateUnitCounterText(static_cast<int>(pc->selfPlayers.size()), static_cast<int>(pc->opponentPlayerViews.size()));
    if (cardCanvasGroup) UITween::Fade(*cardCanvasGroup, 1.f, 0.5f);
    SetTimeMultiplyText(1.f);
}

void UIInGame::OnEnable() {
    if (enterSpectatorModeButton) Listen(enterSpectatorModeButton->onClick, [this] { SpectatorToggle(); });
    if (exitSpectatorModeButton) Listen(exitSpectatorModeButton->onClick, [this] { SpectatorToggle(); });
    if (fastForwardButton) Listen(fastForwardButton->onClick, [this] { FastForward(); });
    Listen(Cam::CameraController::OnMainCameraActive, [this] { ChangeCardPos(); });
    Listen(Cam::CameraController::OnSpectatorCameraActive, [this] { ChangeCardPos(); });
    // Later counts come through this event; Start reads the army sizes itself for the first
    // display.
    Listen(BattleController::OnUnitCountChanged, [this](int s, int o) { UpdateUnitCounterText(s, o); });
    Listen(BattleController::OnSpeedChanged, [this](float scale, bool fast) {
        SetTimeMultiplyText(scale);
        // Only the return to normal speed is handled here; the blink is started by FastForward.
        if (!fast) DeactiveTween();
    });
}

void UIInGame::OnDestroy() { fadeTween.Kill(); }

void UIInGame::UpdateUnitCounterText(int selfCount, int opponentCount) {
    // A changed number pops so the eye catches it.
    auto set = [this](const Ref<Text>& t, int value, int& last) {
        // An unchanged count returns early, so repeated events don't replay the pop.
        if (!t || value == last) return;
        // The last counts start at -1, so the first number appears without a pop; a later change
        // from 12 to 11 pops.
        const bool pop = last >= 0;
        last = value;
        t->text = std::to_string(value);
        if (!pop) return;
        TweenSystem& tweens = TweenSystem::Of(gameObject());
        Transform& tr = t->transform();
        // Two changes within 0.25 s would otherwise leave two scale tweens pulling on the same
        // text.
        tweens.Kill(&tr);
        tr.SetLocalScale(Vector3(1.25f, 1.25f, 1.f));
        tweens.Scale(tr, Vector3(1.f), 0.25f).SetEase(Ease::OutQuad);
    };
    set(playerCountText, selfCount, m_lastSelf);
    set(enemyCountText, opponentCount, m_lastOpponent);
}

void UIInGame::SetTimeMultiplyText(float timeScale) {
    if (timeMultiplyValueText) timeMultiplyValueText->text = SpeedValueText(timeScale);
    if (timeMultiplyText) timeMultiplyText->text = SpeedLabel(timeScale);
}

// Ends the blink and fades the image back to full alpha from wherever the blink left it.
void UIInGame::DeactiveTween() {
    // Paused, not killed: the next speed-up restarts it.
    fadeTween.Kill();
    if (Image* img = fastForwardImage.get()) {
        TweenSystem::Of(gameObject()).Kill(img);
        UITween::Fade(*img, fullAlpha, 0.2f);
    }
}

void UIInGame::FastForwardAnimation() {
    if (GlobalData::isInGameOver) {
        DeactiveTween();
        return;
    }
    // The fade back to full alpha is not kept in fadeTween, so it has to be cleared through the
    // image before the new blink.
    if (Image* img = fastForwardImage.get()) TweenSystem::Of(gameObject()).Kill(img);
    BuildBlink();
}

void UIInGame::UpdateTimerText(int value) {
    if (timerText) timerText->text = std::to_string(value);
}

void UIInGame::UpdateTimerImage(float percentage) {
    if (timerImage) timerImage->SetFillAmount(percentage);
}

// Reads the active camera instead of taking it from the event, so both camera events can share
// this handler.
void UIInGame::ChangeCardPos() {
    RectTransform* card = cardRect.get();
    Cam::CameraController* cam = CameraRig();
    if (!card || !cam) return;
    const bool main = cam->GetActiveCamera() == cam->mainCamera.get();
    const Vector2 anchor = main ? Vector2(0.f, 0.f) : Vector2(0.5f, 0.f);
    card->SetAnchors(anchor, anchor);
    // The pivot matches the anchor, so the offset below is measured from the same point of the
    // card in both layouts.
    card->SetPivot(anchor);
    UITween::AnchorPos(*card, main ? Vector2(20.f, 20.f) : Vector2(0.f, 20.f), 0.2f);
}

void UIInGame::SpectatorToggle() {
    SoundManager::PlayButtonSound();
    VibrationManager::HapticLight();
    if (Cam::CameraController* cam = CameraRig()) cam->ToggleSpectatorMode();
}

// The parity of clickCount picks the action: presses at 0, 2, 4 speed up, and those at 1, 3, 5
// return to normal.
void UIInGame::FastForward() {
    VibrationManager::HapticLight();
    SoundManager::PlayButtonSound();
    BattleController* bc = Battle();
    if (clickCount % 2 == 1) {
        if (bc) bc->NormalBattle();
        DeactiveTween();
    } else {
        if (bc) bc->SpeedUpBattle();
        FastForwardAnimation();
    }
    ++clickCount;
}

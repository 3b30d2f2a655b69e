#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/Tween.h"

class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;

// The battle HUD: both armies' unit counters, the fast-forward button with
// its speed texts and blink, the spectator toggle, and a card that moves
// with the active camera. The timer display is inert.
class UIInGame : public Component {
public:
    Ref<Button> enterSpectatorModeButton;
    Ref<Button> exitSpectatorModeButton;
    Ref<Button> fastForwardButton;
    Ref<RectTransform> fastForwardRect;
    Ref<Image> fastForwardImage;
    Ref<Text> timeMultiplyText;
    Ref<Text> timeMultiplyValueText;
    Ref<RectTransform> gameUnitCounterRect;
    Ref<CanvasGroup> gameUnitCounterCanvasGroup;
    Ref<Text> playerCountText;
    Ref<Text> enemyCountText;
    Ref<RectTransform> cardRect;
    Ref<CanvasGroup> cardCanvasGroup;
    Ref<Image> timerImage;
    Ref<Text> timerText;
    Tween fadeTween;
    float fullAlpha = 1.f;
    float noAlpha = 0.f;
    int clickCount = 0;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    void UpdateUnitCounterText(int selfCount, int opponentCount);
    void SetTimeMultiplyText(float timeScale);
    void DeactiveTween();
    void FastForwardAnimation();
    void UpdateTimerText(int value);
    void UpdateTimerImage(float percentage);
    void ChangeCardPos();
    void HomeButtonAction() {}
    void SpectatorToggle();
    void FastForward();

    // "1x", "2x": the ceiling of the time scale.
    static std::string SpeedValueText(float timeScale);
    // What the next press does.
    static const char* SpeedLabel(float timeScale);

private:
    void BuildBlink();
    int m_lastSelf = -1, m_lastOpponent = -1;
};

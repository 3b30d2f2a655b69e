#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

class Button;
class Image;
class RectTransform;
class Text;

// The drawing-stage HUD: the ink bar and the Go, Undo, Clear, Home and
// extra-ink buttons.
class UIPreGame : public Component {
public:
    Ref<RectTransform> capBarRect;
    Ref<Image> capBarFillImage;
    Ref<Text> capBarText;
    Color startColor{0.16f, 0.72f, 0.31f};
    Color endColor{0.90f, 0.24f, 0.20f};
    Color m_ColorValue{0.16f, 0.72f, 0.31f};
    Ref<RectTransform> unitFullMessage;
    Ref<Button> goButton;
    Ref<Button> undoButton;
    Ref<Button> clearButton;
    Ref<Button> homeButton;
    Ref<Button> inkVideoAdButton;
    bool m_IsShaking = false;
    bool m_IsButtonPressed = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The used share of the ink, 0..1.
    void UpdateCapBar(float endValue);
    void ShowVideoOffer();
    void HideVideoOffer();
    void ShakeCapBar() {}
    // The full-army message stays without visible effect.
    void DeployMessageStatus(bool) {}

    void Go();
    void Undo();
    void Clear();
    void Home();
    void InkVideo();

private:
    // Go starts disabled (nothing drawn) and follows the army from then on.
    bool m_goInteractable = false;
};

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;

// The settings screen over the menu: the sound, vibration and graphics
// switches and the version. Its close button is locked until the opening has ended.
class UISettings : public Component {
public:
    Ref<CanvasGroup> panelImage;  // the backdrop, faded as one
    Ref<RectTransform> popupBoxRect;
    Ref<Button> soundToggleButton;
    Ref<Button> vibrationToggleButton;
    Ref<Button> graphicsToggleButton;
    Ref<Button> closeButton;
    Ref<Text> versionText;
    Ref<Text> soundText, vibrationText, graphicsText;
    Ref<Image> soundIcon, vibrationIcon, graphicsIcon;
    bool m_IsButtonPressed = false;

    void Awake() override;
    void OnEnable() override;

    void Open();
    void Close();
    void CloseButtonAction();
    void ToggleSound();
    void ToggleVibration();
    void ToggleGraphics();
    // Shows the switches as the managers have them.
    void Refresh();

private:
};

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;

// The settings screen over the menu: the sound and vibration switches and
// the version. Its close button is locked until the opening has ended.
class UISettings : public Component {
public:
    Ref<CanvasGroup> panelImage;  // the backdrop, faded as one
    Ref<RectTransform> popupBoxRect;
    Ref<Button> soundToggleButton;
    Ref<Button> vibrationToggleButton;
    Ref<Button> closeButton;
    Ref<Text> versionText;
    Ref<Text> soundText, vibrationText;
    Ref<Image> soundIcon, vibrationIcon;
    bool m_IsButtonPressed = false;

    void Awake() override;
    void OnEnable() override;

    void Open();
    void Close();
    void CloseButtonAction();
    void ToggleSound();
    void ToggleVibration();
    // Shows the switches as the managers have them.
    void Refresh();

private:
};

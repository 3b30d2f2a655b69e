#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Sprite.h"

class Button;
class Image;
class RawImage;
class RectTransform;
class Text;

// Congratulates the player on a newly unlocked unit: a dimmed backdrop and a
// box that zooms in with the unit's picture and live preview, a title, a
// body and a confirm button. Each opening runs exactly one of its two
// callbacks, once the box has closed.
class UIUnlockPopup : public Component {
public:
    static constexpr float kBackdropAlpha = 0.7f;
    static constexpr float kStep = 0.2f;

    Ref<RectTransform> unitPopupRect;
    Ref<Image> unitPopupPanel;
    Ref<RectTransform> unitPopupBoxRect;
    Ref<Image> unitImage;
    Ref<RawImage> unitVideoImage;
    Ref<Button> submit, cancel;
    Ref<Text> titleTextValue, detailsTextValue, submitTextValue;
    bool isOpen = false;
    std::function<void(bool)> isSubmitClicked, isCancelClicked;

    // The scene's popup (the result screen opens it after an unlock).
    static UIUnlockPopup* Instance() { return s_instance.get(); }

    void Awake() override;
    void OnEnable() override;

    void Open(const std::string& unitName, const std::string& unitDetails, const std::string& submitText,
              SpritePtr unitSprite, std::function<void(bool)> onSubmit, std::function<void(bool)> onCancel);
    void Close(std::function<void(bool)> isClicked);
    void Submit();
    void Cancel();
    bool IsOpen() const { return isOpen; }

private:
    Coroutine OpenAnimation();
    Coroutine CloseAnimation(std::function<void(bool)> callback);
    // Zooms the box to scale over kStep (real time: the popup also opens over a paused game).
    Coroutine Zoom(float to);

    static inline Ref<UIUnlockPopup> s_instance;
    bool m_closing = false;
};

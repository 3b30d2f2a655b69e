#pragma once
#include <functional>
#include <string>

#include "game/ui/PopUpWindow.h"

class Button;
class Text;

// The shared one-button popup (the no-video warning). Its button is the
// scene object "OK".
class IncentivePopUp : public PopUpWindow {
public:
    static IncentivePopUp* Instance() { return s_instance.get(); }

    Ref<Button> button;
    Ref<Text> buttonTextValue, detailsText, titleText;
    std::function<void(bool)> isSubmitClicked;

    void Awake() override;
    void OnEnable() override;
    // isToActiveCharacterHolder has no effect.
    void Open(const std::string& title, const std::string& details, const std::string& buttonText,
              bool isToActiveCharacterHolder, std::function<void(bool)> isButtonClicked);
    void ButtonAction();
    void Cancel();

private:
    static inline Ref<IncentivePopUp> s_instance;
};

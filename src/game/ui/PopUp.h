#pragma once
#include <functional>
#include <string>

#include "game/ui/PopUpWindow.h"

class Button;
class Text;

// The shared two-button message popup (title, details, submit, cancel). Its
// buttons are the scene objects "Yes" and "No" whatever their texts say.
class PopUp : public PopUpWindow {
public:
    static PopUp* Instance() { return s_instance.get(); }

    Ref<Button> submit, cancel;
    Ref<Text> submitTextValue, cancelTextValue, titleTextValue, detailsTextValue;
    std::function<void(bool)> isSubmitClicked, isCancelClicked;

    void Awake() override;
    void OnEnable() override;

    // An empty button text hides that button. With cancelAnimation the popup
    // shows at once and Submit calls back before it starts closing.
    void Open(const std::string& title, const std::string& details, const std::string& submitText,
              const std::string& cancelText, bool cancelAnimation, std::function<void(bool)> isSubmitClicked,
              std::function<void(bool)> isCancelClicked);
    void Submit();
    void Cancel();
    // The canvas without the box, for the revive offer.
    void OpenRevivePopUp(std::function<void(bool)> isSubmitClicked, std::function<void(bool)> isCancelClicked);

private:
    static inline Ref<PopUp> s_instance;
};

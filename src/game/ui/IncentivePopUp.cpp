/*
 * Fills and shows a popup with a single button. Pressing the button and cancelling take the same
 * path, which closes the window and passes the caller's callback on to the close.
 */
#include "game/ui/IncentivePopUp.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void IncentivePopUp::Awake() {
    if (!s_instance) s_instance = Ref<IncentivePopUp>(this);
    PopUpWindow::Awake();
}

void IncentivePopUp::OnEnable() {
    if (Button* b = button.get()) Listen(b->onClick, [this] { ButtonAction(); });
}

void IncentivePopUp::Open(const std::string& title, const std::string& details, const std::string& buttonText,
                          bool, std::function<void(bool)> isButtonClicked) {
    isSubmitClicked = std::move(isButtonClicked);
    if (Text* t = titleText.get()) t->SetText(title);
    if (Text* t = detailsText.get()) {
        t->SetText(details);
        t->gameObject().SetActive(true);
    }
    // An empty label keeps the text the button already has.
    if (Text* t = buttonTextValue.get(); t && !buttonText.empty()) t->SetText(buttonText);
    Show(true);
}

void IncentivePopUp::ButtonAction() {
    // A second press during closing is ignored; the callback has already been moved away.
    if (isClosing()) return;
    Close(std::move(isSubmitClicked));
}

void IncentivePopUp::Cancel() { ButtonAction(); }

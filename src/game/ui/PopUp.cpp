/*
 * Fills the shared message popup, keeps its two callbacks and routes button presses into the base
 * window's closing sequence. Open hands the display to Show; Submit and Cancel hand the stored
 * callback to Close, which runs it with true once the popup is hidden. The bool therefore does not
 * tell the buttons apart: which callback runs does.
 */
#include "game/ui/PopUp.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {
void SetLabel(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->SetText(s);
}
void ShowButton(const Ref<Button>& b, bool shown) {
    if (Button* x = b.get()) x->gameObject().SetActive(shown);
}
}  // namespace

void PopUp::Awake() {
    if (!s_instance) s_instance = Ref<PopUp>(this);
    PopUpWindow::Awake();
}

void PopUp::OnEnable() {
    if (Button* b = submit.get()) Listen(b->onClick, [this] { Submit(); });
    if (Button* b = cancel.get()) Listen(b->onClick, [this] { Cancel(); });
}

void PopUp::Open(const std::string& title, const std::string& details, const std::string& submitText,
                 const std::string& cancelText, bool animationOff, std::function<void(bool)> onSubmit,
                 std::function<void(bool)> onCancel) {
    // OpenRevivePopUp switches the box off, so an ordinary opening has to switch it back on.
    if (GameObject* b = popUpBox.get()) b->SetActive(true);
    isSubmitClicked = std::move(onSubmit);
    isCancelClicked = std::move(onCancel);
    SetLabel(titleTextValue, title);
    SetLabel(detailsTextValue, details);
    ShowButton(submit, !submitText.empty());
    ShowButton(cancel, !cancelText.empty());
    SetLabel(submitTextValue, submitText);
    SetLabel(cancelTextValue, cancelText);
    cancelAnimation = animationOff;
    Show(!animationOff);
}

void PopUp::Submit() {
    if (isClosing()) return;  // one press per opening
    if (cancelAnimation) {
        // The local keeps the running function alive even if the callback assigns isSubmitClicked.
        // The explicit null is needed because a moved-from std::function has an unspecified value.
        auto cb = std::move(isSubmitClicked);
        isSubmitClicked = nullptr;
        if (cb) cb(true);
        Close(nullptr);
        return;
    }
    Close(std::move(isSubmitClicked));
}

// Unlike Submit, this ignores cancelAnimation: the callback waits for the closing animation in
// both modes.
void PopUp::Cancel() {
    if (isClosing()) return;
    Close(std::move(isCancelClicked));
}

// Bypasses Show, so no opening animation starts and isOpen is set at once.
void PopUp::OpenRevivePopUp(std::function<void(bool)> onSubmit, std::function<void(bool)> onCancel) {
    if (GameObject* c = canvas.get()) c->SetActive(true);
    if (GameObject* b = popUpBox.get()) b->SetActive(false);
    isSubmitClicked = std::move(onSubmit);
    isCancelClicked = std::move(onCancel);
    isOpen = true;
}

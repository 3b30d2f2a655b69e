/*
 * Shows a popup and hides it again with short coroutines that move the box's scale and the
 * backdrop's alpha. Open stores the two callbacks and starts the opening; Submit and Cancel each
 * hand their own callback to Close, which has it run after the box has shrunk away. m_closing
 * blocks further taps from the start of a closing until the next Open.
 */
#include "game/shop/UIUnlockPopup.h"

#include <algorithm>

#include "game/services/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
// Fades over kStep on real time, not awaited.
Coroutine FadeTo(Ref<Image> image, float to, float duration) {
    if (!image) co_return;
    const float from = image->GetAlpha();
    // The time may run past the duration, so the share is capped and the last frame lands on the
    // target: steps of 0.15 over 0.2 give 0.75, then 1.
    for (float t = 0.f; t < duration;) {
        co_await NextFrame{};
        t += Time::unscaledDeltaTime();
        if (Image* i = image.get()) i->SetAlpha(from + (to - from) * std::min(1.f, t / duration));
    }
}
}  // namespace

void UIUnlockPopup::Awake() {
    if (!s_instance) s_instance = Ref<UIUnlockPopup>(this);
    if (unitPopupRect) unitPopupRect->gameObject().SetActive(false);
}

void UIUnlockPopup::OnEnable() {
    if (Button* b = submit.get()) Listen(b->onClick, [this] { Submit(); });
    if (Button* b = cancel.get()) Listen(b->onClick, [this] { Cancel(); });
}

void UIUnlockPopup::Open(const std::string& unitName, const std::string& unitDetails, const std::string& submitText,
                         SpritePtr unitSprite, std::function<void(bool)> onSubmit,
                         std::function<void(bool)> onCancel) {
    // An animation left running would pull the same scale and alpha another way.
    StopAllCoroutines();
    m_closing = false;
    if (unitPopupBoxRect) unitPopupBoxRect->gameObject().SetActive(true);
    isSubmitClicked = std::move(onSubmit);
    isCancelClicked = std::move(onCancel);
    if (Text* t = submitTextValue.get()) t->SetText(submitText);
    if (Text* t = titleTextValue.get()) t->SetText(unitName);
    if (Text* t = detailsTextValue.get()) t->SetText(unitDetails);
    if (Image* i = unitImage.get()) {
        i->SetSprite(std::move(unitSprite));
    }
    if (submit) submit->gameObject().SetActive(true);
    if (cancel) cancel->gameObject().SetActive(true);
    StartCoroutine(OpenAnimation());
}

Coroutine UIUnlockPopup::Zoom(float to) {
    RectTransform* box = unitPopupBoxRect.get();
    if (!box) co_return;
    const float from = box->transform().localScale().x;
    for (float t = 0.f; t < kStep;) {
        co_await NextFrame{};
        t += Time::unscaledDeltaTime();
        if (RectTransform* b = unitPopupBoxRect.get())
            b->transform().SetLocalScale(Vector3(from + (to - from) * std::min(1.f, t / kStep)));
    }
}

Coroutine UIUnlockPopup::OpenAnimation() {
    if (unitPopupRect) unitPopupRect->gameObject().SetActive(true);
    StartCoroutine(FadeTo(unitPopupPanel, kBackdropAlpha, kStep));
    // Zoom starts from the current scale, so it has to be 0 here for the box to grow from nothing.
    if (RectTransform* b = unitPopupBoxRect.get()) b->transform().SetLocalScale(Vector3(0.f));
    co_await Zoom(1.1f);
    // Not awaited: isOpen turns true at the peak of 1.1, while the box is still settling back to
    // 1.
    StartCoroutine(Zoom(1.f));
    isOpen = true;
}

void UIUnlockPopup::Submit() {
    if (m_closing) return;
    SoundManager::PlayButtonSound();
    Close(isSubmitClicked);
}

void UIUnlockPopup::Cancel() {
    if (m_closing) return;
    SoundManager::PlayButtonSound();
    Close(isCancelClicked);
}

// The callback is taken by value because callers pass one of the two members cleared below; a
// reference would be empty by the time the animation needs it.
void UIUnlockPopup::Close(std::function<void(bool)> isClicked) {
    // A second tap while the box is going changes nothing: one callback per opening.
    if (m_closing) return;
    m_closing = true;
    isSubmitClicked = nullptr;
    isCancelClicked = nullptr;
    StopAllCoroutines();
    StartCoroutine(CloseAnimation(std::move(isClicked)));
}

Coroutine UIUnlockPopup::CloseAnimation(std::function<void(bool)> callback) {
    StartCoroutine(FadeTo(unitPopupPanel, 0.f, kStep));
    co_await Zoom(1.1f);
    co_await Zoom(0.f);
    if (unitPopupRect) unitPopupRect->gameObject().SetActive(false);
    isOpen = false;
    // Runs last, with the popup hidden and IsOpen() false. Both callbacks get true; which one runs
    // tells the choice.
    if (callback) callback(true);
}

/*
 * Runs the opening and closing of a popup as coroutines that fade the backdrop while the box
 * zooms. Show and Close each stop the coroutines in progress first, so the two sequences cannot
 * fight over the canvas. A Close during closing restarts the sequence with the new callback and
 * drops the earlier one.
 */
#include "game/ui/PopUpWindow.h"

#include "game/ui/Actions.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

void PopUpWindow::Awake() {
    if (GameObject* c = canvas.get()) c->SetActive(false);
}

void PopUpWindow::Show(bool animate) {
    StopAllCoroutines();
    m_closing = false;
    if (GameObject* c = canvas.get()) c->SetActive(true);
    if (!animate) {
        if (Image* p = panel.get()) p->SetAlpha(kBackdropAlpha);
        if (GameObject* b = popUpBox.get()) b->transform().SetLocalScale(Vector3(1.f));
        isOpen = true;
        return;
    }
    StartCoroutine(Opening());
}

Coroutine PopUpWindow::Opening() {
    if (Image* p = panel.get()) StartCoroutine(Actions::FadeTo(*p, kBackdropAlpha, kStep));
    if (GameObject* b = popUpBox.get()) {
        b->transform().SetLocalScale(Vector3(0.f));
        co_await Actions::ZoomTo(*b, 1.1f, kStep);
        // The box is looked up again because it may have been destroyed during the wait.
        if (GameObject* box = popUpBox.get()) co_await Actions::ZoomTo(*box, 1.f, kStep);
    }
    isOpen = true;
}

void PopUpWindow::Close(std::function<void(bool)> isClicked) {
    StopAllCoroutines();
    m_closing = true;
    StartCoroutine(Closing(std::move(isClicked)));
}

// The callback is taken by value because it must outlive the call and survive the waits. Without a
// box nothing is awaited, and the canvas goes off without waiting for the fade.
Coroutine PopUpWindow::Closing(std::function<void(bool)> isClicked) {
    if (Image* p = panel.get()) StartCoroutine(Actions::FadeTo(*p, 0.f, kStep));
    if (GameObject* b = popUpBox.get()) {
        co_await Actions::ZoomTo(*b, 1.1f, kStep);
        if (GameObject* box = popUpBox.get()) co_await Actions::ZoomTo(*box, 0.f, kStep);
    }
    if (GameObject* c = canvas.get()) c->SetActive(false);
    isOpen = false;
    m_closing = false;
    // Runs last, with the closing state already cleared, so a callback that opens the popup again
    // is not undone by the lines above.
    if (isClicked) isClicked(true);
}

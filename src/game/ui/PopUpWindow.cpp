#include "game/ui/PopUpWindow.h"

#include "game/flow/Wait.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UITween.h"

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
    if (Image* p = panel.get()) UITween::Fade(*p, kBackdropAlpha, kStep);
    if (GameObject* b = popUpBox.get()) {
        TweenSystem& tweens = TweenSystem::Of(gameObject());
        b->transform().SetLocalScale(Vector3(0.f));
        tweens.Scale(b->transform(), 1.1f, kStep).SetLink(*b);
        co_await Wait::pointTwo;
        tweens.Scale(b->transform(), 1.f, kStep).SetLink(*b);
    }
    isOpen = true;
}

void PopUpWindow::Close(std::function<void(bool)> isClicked) {
    StopAllCoroutines();
    m_closing = true;
    StartCoroutine(Closing(std::move(isClicked)));
}

Coroutine PopUpWindow::Closing(std::function<void(bool)> isClicked) {
    if (Image* p = panel.get()) UITween::Fade(*p, 0.f, kStep);
    if (GameObject* b = popUpBox.get()) {
        TweenSystem& tweens = TweenSystem::Of(gameObject());
        tweens.Scale(b->transform(), 1.1f, kStep).SetLink(*b);
        co_await Wait::pointTwo;
        tweens.Scale(b->transform(), 0.f, kStep).SetLink(*b);
        co_await Wait::pointTwo;
    }
    if (GameObject* c = canvas.get()) c->SetActive(false);
    isOpen = false;
    m_closing = false;
    if (isClicked) isClicked(true);
}

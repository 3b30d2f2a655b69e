/*
 * Covers scene loads and screen changes with a fading panel. LoadScene fades the cover in and
 * loads the scene when it is opaque; the scene manager's loaded event then starts the fade-out.
 * FadeInOut does both halves itself, with the caller's action in between, and queues calls made
 * while it is busy. All fades share m_panelAlpha.
 */
#include "game/flow/Navigation.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"

void Navigation::Awake() {
    // The first instance stays registered; a later copy must not take its place.
    if (!s_instance) s_instance = Ref<Navigation>(this);
    if (GameObject* p = loadingPanel.get()) p->SetActive(false);
}

void Navigation::OnEnable() {
    if (Engine* e = scene().engine()) Listen(e->sceneManager().sceneLoaded, [this](int index) { OnSceneLoaded(index); });
}

// Stores the value even when nothing draws it, since the tweens read it back as their starting
// point.
void Navigation::SetPanelAlpha(float a) {
    m_panelAlpha = a;
    if (applyPanelAlpha) applyPanelAlpha(a);
}

void Navigation::SetCoverActive(bool canvasActive, bool panelActive) {
    if (GameObject* c = canvas.get()) c->SetActive(canvasActive);
    if (GameObject* p = loadingPanel.get()) p->SetActive(panelActive);
}

void Navigation::LoadScene(Scenes sceneIndex, float loadDelay) {
    // A second request is dropped, not queued, until the new scene has loaded.
    if (isClicked) return;
    isClicked = true;
    OnSceneLoadStarted.Raise();
    isInLoading = true;
    SetCoverActive(true, true);
    TweenSystem::Of(gameObject())
        .To([this] { return m_panelAlpha; }, [this](float a) { SetPanelAlpha(a); }, 1.f, loadingTime)
        .SetEase(Ease::OutExpo)
        .SetDelay(loadDelay)
        .SetUpdate(TweenUpdate::Unscaled)
        .SetTarget(this)
        .SetLink(gameObject())
        .OnComplete([this, sceneIndex] {
            // Runs at alpha 1, so the switch of scenes is hidden.
            if (Engine* e = scene().engine()) e->sceneManager().LoadScene(static_cast<int>(sceneIndex));
        });
}

void Navigation::OnSceneLoaded(int) {
    // A copy built by the new scene (about to remove itself) leaves the fade to the kept one.
    if (Instance() != this) return;
    // Requests are accepted again from here, while isInLoading stays true until the fade-out ends.
    isClicked = false;
    TweenSystem::Of(gameObject())
        .To([this] { return m_panelAlpha; }, [this](float a) { SetPanelAlpha(a); }, 0.f, loadingTime)
        .SetEase(Ease::OutQuad)
        .SetUpdate(TweenUpdate::Unscaled)
        .SetTarget(this)
        .SetLink(gameObject())
        .OnComplete([this] {
            isInLoading = false;
            SetCoverActive(false, false);
            OnSceneLoadFinished.Raise();
        });
}

// A call during a running fade is stored whole and starts later as a fade of its own, so queued
// actions run in the order they were asked for.
void Navigation::FadeInOut(std::function<void()> callback) {
    if (GameObject* c = canvas.get()) c->SetActive(true);
    if (IsFadeInOutBusy) {
        fadeInOutTasks.push_back([this, callback] { FadeInOut(callback); });
        return;
    }
    IsFadeInOutBusy = true;
    OnSceneLoadStarted.Raise();
    if (GameObject* p = loadingPanel.get()) p->SetActive(true);
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    tweens.To([this] { return m_panelAlpha; }, [this](float a) { SetPanelAlpha(a); }, 1.f, loadingTime)
        .SetEase(Ease::OutExpo)
        .SetUpdate(TweenUpdate::Unscaled)
        .SetTarget(this)
        .SetLink(gameObject())
        .OnComplete([this, callback, &tweens] {
            // The cover is opaque now, so the change made by the callback isn't seen.
            if (callback) callback();
            tweens.To([this] { return m_panelAlpha; }, [this](float a) { SetPanelAlpha(a); }, 0.f, loadingTime)
                .SetEase(Ease::OutQuad)
                .SetUpdate(TweenUpdate::Unscaled)
                .SetTarget(this)
                .SetLink(gameObject())
                .OnComplete([this] {
                    if (GameObject* p = loadingPanel.get()) p->SetActive(false);
                    OnSceneLoadFinished.Raise();
                    // Must be cleared before next() runs, or the queued call would find the fade
                    // busy and put itself back in the queue. The canvas is switched off before it
                    // too, as the next fade switches it on again.
                    IsFadeInOutBusy = false;
                    if (GameObject* c = canvas.get()) c->SetActive(false);
                    if (!fadeInOutTasks.empty()) {
                        auto next = std::move(fadeInOutTasks.front());
                        fadeInOutTasks.pop_front();
                        next();
                    }
                });
        });
}

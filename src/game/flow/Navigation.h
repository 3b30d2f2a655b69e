#pragma once
#include <deque>
#include <functional>

#include "game/flow/Scenes.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// Loads the scene under a fading cover and offers fade-covered actions for
// screen changes that need no reload. Fades run on real time. Lives on an
// object kept across loads so the fade-out of a load is seen.
class Navigation : public Component {
public:
    static Navigation* Instance() { return s_instance.get(); }

    Ref<GameObject> canvas;        // active only while a fade runs
    Ref<GameObject> loadingPanel;  // full-screen cover
    // Writes the cover's alpha to whatever draws it.
    std::function<void(float)> applyPanelAlpha;
    float loadingTime = 0.6f;
    bool isInLoading = false;
    bool isClicked = false;
    std::deque<std::function<void()>> fadeInOutTasks;
    bool IsFadeInOutBusy = false;

    static inline Event<> OnSceneLoadStarted;
    static inline Event<> OnSceneLoadFinished;

    void Awake() override;
    void OnEnable() override;

    void LoadScene(Scenes scene, float loadDelay);
    void FadeInOut(std::function<void()> callback);

    float panelAlpha() const { return m_panelAlpha; }

private:
    void OnSceneLoaded(int buildIndex);
    void SetPanelAlpha(float a);
    void SetCoverActive(bool canvasActive, bool panelActive);

    static inline Ref<Navigation> s_instance;
    float m_panelAlpha = 0.f;
};

#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Time.h"

Engine::Engine() : m_scene(std::make_unique<Scene>(this)) {
    m_focusSub = Application::focusChanged.Subscribe([this](bool v) { m_scene->BroadcastApplicationEvent(true, v); });
    m_pauseSub = Application::pauseChanged.Subscribe([this](bool v) { m_scene->BroadcastApplicationEvent(false, v); });
}

Engine::~Engine() {
    m_focusSub.Reset();
    m_pauseSub.Reset();
    // Components may reach systems while the scene goes away: scene first.
    m_scene.reset();
    m_systems.clear();
}

void Engine::SortSystems() {
    std::stable_sort(m_systems.begin(), m_systems.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void Engine::ProcessSceneLoad() {
    m_sceneManager.ProcessPendingLoad(*m_scene, [this](bool before) {
        for (auto& s : m_systems) {
            if (before)
                s->OnSceneUnloading();
            else
                s->OnSceneLoaded();
        }
    });
}

void Engine::Frame(float unscaledDt) {
    ProcessSceneLoad();
    Time::BeginFrame(unscaledDt);
    Scene& scene = *m_scene;

    const double step = Time::fixedDeltaTime();
    m_accumulator += Time::deltaTime();
    int steps = 0;
    while (m_accumulator >= step - 1e-9 && steps < kMaxFixedStepsPerFrame) {
        Time::BeginFixedStep();
        scene.RunStarts();
        scene.RunFixedUpdate();
        for (auto& s : m_systems) s->OnFixedStep(static_cast<float>(step));
        scene.coroutines().TickFixed();
        Time::EndFixedStep();
        m_accumulator -= step;
        ++steps;
        ++m_fixedSteps;
    }
    if (steps == kMaxFixedStepsPerFrame) m_accumulator = std::min(m_accumulator, step);

    for (auto& s : m_systems) s->OnInput();
    scene.RunStarts();
    scene.RunUpdate();
    scene.coroutines().TickFrame();
    // A chain of waits on things that complete at once (loads from the cache)
    // runs to its end in this frame instead of one link per frame.
    for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
        bool delivered = false;
        for (auto& s : m_systems) delivered = s->OnAfterRoutines() || delivered;
        if (!delivered) break;
        scene.RunStarts();  // what the deliveries built starts in the frame it was built in
        if (!scene.coroutines().TickConditions()) break;
    }
    scene.RunLateUpdate();
    for (auto& s : m_systems) s->OnLateFrame();
    for (auto& s : m_systems) s->OnRender();
    scene.FlushDestroyed();
    for (auto& s : m_systems) s->OnEndFrame();
    ProcessSceneLoad();
}

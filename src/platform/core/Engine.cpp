/*
 * Runs the game frame by frame: Frame turns elapsed time into fixed steps, then drives the scene,
 * its routines and the systems through their hooks in a set order. Calls into systems and routines
 * go through Timed, which charges them to a profiler when one is set. Within Frame, pending scene
 * loads run only at its two ends, outside the update hooks.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Time.h"

Engine::Engine() : m_scene(std::make_unique<Scene>(this)) {
    m_focusSub = Application::focusChanged.Subscribe([this](bool v) { m_scene->BroadcastApplicationEvent(true, v); });
    m_pauseSub = Application::pauseChanged.Subscribe([this](bool v) { m_scene->BroadcastApplicationEvent(false, v); });
}

Engine::~Engine() {
    // Unsubscribed first, since both listeners dereference m_scene, which is null once it is
    // reset.
    m_focusSub.Reset();
    m_pauseSub.Reset();
    // Components may reach systems while the scene goes away: scene first.
    m_scene.reset();
    m_systems.clear();
}

void Engine::SortSystems() {
    // Stable, so systems of equal order keep the order they were added in.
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

template <class F>
void Engine::Timed(const EngineSystem* s, F&& f) {
    if (!m_profiler) {
        f();
        return;
    }
    const auto t0 = FrameProfiler::Clock::now();
    f();
    (s ? m_profiler->systems[s] : m_profiler->routines) += FrameProfiler::Since(t0);
}

void Engine::SetProfiler(FrameProfiler* profiler) {
    m_profiler = profiler;
    m_scene->SetProfiler(profiler);
}

void Engine::Frame(float unscaledDt) {
    ProcessSceneLoad();
    Time::BeginFrame(unscaledDt);
    Scene& scene = *m_scene;

    const double step = Time::fixedDeltaTime();
    m_accumulator += Time::deltaTime();
    int steps = 0;
    // With a 0.02 step, 0.05 accumulated seconds run two steps and leave 0.01 for later frames.
    // The small tolerance keeps rounding from delaying a step that is due.
    while (m_accumulator >= step - 1e-9 && steps < kMaxFixedStepsPerFrame) {
        Time::BeginFixedStep();
        scene.RunStarts();
        scene.RunFixedUpdate();
        for (auto& s : m_systems) Timed(s.get(), [&] { s->OnFixedStep(static_cast<float>(step)); });
        Timed(nullptr, [&] { scene.coroutines().TickFixed(); });
        Time::EndFixedStep();
        m_accumulator -= step;
        ++steps;
        ++m_fixedSteps;
    }
    // At the cap the backlog is cut to one step: 1 s at 0.02 runs 32 steps, and the 0.36 left
    // becomes 0.02. Otherwise slow frames would pile up ever more steps.
    if (steps == kMaxFixedStepsPerFrame) m_accumulator = std::min(m_accumulator, step);

    for (auto& s : m_systems) Timed(s.get(), [&] { s->OnInput(); });
    scene.RunStarts();
    scene.RunUpdate();
    Timed(nullptr, [&] { scene.coroutines().TickFrame(); });
    // A chain of waits on things that complete at once (loads from the cache)
    // runs to its end in this frame instead of one link per frame.
    for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
        bool delivered = false;
        // The hook stands left of the ||, so every system is asked even after one has delivered.
        for (auto& s : m_systems) Timed(s.get(), [&] { delivered = s->OnAfterRoutines() || delivered; });
        if (!delivered) break;
        scene.RunStarts();  // what the deliveries built starts in the frame it was built in
        bool resumed = false;
        Timed(nullptr, [&] { resumed = scene.coroutines().TickConditions(); });
        if (!resumed) break;
    }
    scene.RunLateUpdate();
    for (auto& s : m_systems) Timed(s.get(), [&] { s->OnLateFrame(); });
    for (auto& s : m_systems) Timed(s.get(), [&] { s->OnRender(); });
    scene.FlushDestroyed();
    for (auto& s : m_systems) Timed(s.get(), [&] { s->OnEndFrame(); });
    ProcessSceneLoad();
}

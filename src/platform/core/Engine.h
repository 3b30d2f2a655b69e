#pragma once
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/FrameProfiler.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

// The frame loop: owns the scene, the scene manager and the engine systems.
//
// One frame:
//   scene load if one is pending
//   fixed steps for the scaled time that passed (0.02 s each): Start of new
//     components, FixedUpdate, systems' OnFixedStep, fixed-step routines
//   systems' OnInput; Start of new components; Update; timed routines (and, while
//     systems deliver something, the routines waiting on a condition); LateUpdate
//   systems' OnLateFrame, OnRender
//   end-of-frame destruction, systems' OnEndFrame, a requested scene load
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& scene() { return *m_scene; }
    SceneManager& sceneManager() { return m_sceneManager; }

    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        m_systems.push_back(std::move(system));
        SortSystems();
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : m_systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Runs one frame of unscaledDt real seconds.
    void Frame(float unscaledDt);
    // Loads a pending scene right away (start-up).
    void ProcessSceneLoad();

    int targetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }
    long fixedStepCount() const { return m_fixedSteps; }
    // Times every system, component hook and routine of the frames into
    // profiler until set to none (benchmarks).
    void SetProfiler(FrameProfiler* profiler);
    // Most fixed steps one frame may run; the rest of the time is dropped.
    static constexpr int kMaxFixedStepsPerFrame = 32;
    // Most rounds of deliveries and resumed waits after a frame's routines.
    static constexpr int kMaxSettlePasses = 64;

private:
    void SortSystems();
    // Runs f, timed into the profiler as s's (routines when s is none).
    template <class F>
    void Timed(const EngineSystem* s, F&& f);

    std::unique_ptr<Scene> m_scene;
    SceneManager m_sceneManager;
    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    EventSubscription m_focusSub, m_pauseSub;
    double m_accumulator = 0.0;
    long m_fixedSteps = 0;
    int m_targetFrameRate = 60;
    FrameProfiler* m_profiler = nullptr;
};

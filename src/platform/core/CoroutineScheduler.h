#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"

class Component;

using CoroutineId = std::uint64_t;

// Owns every running routine of the scene and resumes them in the frame loop.
class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the routine up to its first wait; returns 0 when it already ended.
    CoroutineId Start(Component& owner, Coroutine routine);
    void Stop(CoroutineId id);
    void StopAll(const Component& owner);
    void StopEverything();

    // Frame pass (after Update): scaled, unscaled, next-frame and condition waits.
    void TickFrame();
    // Resumes only routines whose WaitUntil condition now holds; true when any did.
    bool TickConditions();
    // After each physics step: routines waiting for the fixed step.
    void TickFixed();

    std::size_t runningCount() const;

private:
    struct Routine {
        CoroutineId id = 0;
        std::unique_ptr<RoutineState> state;
        Ref<Component> owner;
        const Component* ownerRaw = nullptr;
        bool dead = false;
    };
    bool Ready(const RoutineState& s) const;
    void Resume(Routine& r);
    void Kill(Routine& r);
    void Compact();

    std::vector<std::unique_ptr<Routine>> m_routines;  // stable addresses while resuming
    CoroutineId m_nextId = 0;
    int m_ticking = 0;
};

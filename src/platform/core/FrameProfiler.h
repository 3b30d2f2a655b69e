#pragma once
#include <chrono>
#include <typeindex>
#include <unordered_map>

class EngineSystem;

// Where the frames' time goes, for benchmarks: the seconds spent in each
// engine system's hooks, in each component type's FixedUpdate, Update and
// LateUpdate, and in routines, summed since the last Reset. An engine given
// one times every call (a clock read per component per hook); without one it
// runs as it always does.
class FrameProfiler {
public:
    using Clock = std::chrono::steady_clock;

    std::unordered_map<const EngineSystem*, double> systems;
    std::unordered_map<std::type_index, double> components;
    double routines = 0.0;

    void Reset() {
        systems.clear();
        components.clear();
        routines = 0.0;
    }
    double Total() const;

    static double Since(Clock::time_point t0) {
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
};

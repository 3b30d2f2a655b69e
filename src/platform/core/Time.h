#pragma once

// The game clock. The engine loop advances it; everything else only reads it
// (and sets the time scale). Inside a fixed step deltaTime() is the step length.
class Time {
public:
    static float deltaTime() { return s_inFixedStep ? s_fixedDeltaTime : s_deltaTime; }
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    static float fixedDeltaTime() { return s_fixedDeltaTime; }
    static float time() { return static_cast<float>(s_time); }
    static double timeAsDouble() { return s_time; }
    static float unscaledTime() { return static_cast<float>(s_unscaledTime); }
    static double unscaledTimeAsDouble() { return s_unscaledTime; }
    static float fixedTime() { return static_cast<float>(s_fixedTime); }
    static float timeScale() { return s_timeScale; }
    static long frameCount() { return s_frameCount; }
    static bool inFixedStep() { return s_inFixedStep; }

    static void SetTimeScale(float scale) { s_timeScale = scale < 0.f ? 0.f : scale; }

    // Engine loop only.
    static void BeginFrame(float unscaledDt);
    static void BeginFixedStep();
    static void EndFixedStep() { s_inFixedStep = false; }
    static void Reset();

    // Longest frame the game clock accepts; a longer hitch is clamped.
    static constexpr float maximumDeltaTime = 1.f / 3.f;

private:
    static inline float s_deltaTime = 0.f;
    static inline float s_unscaledDeltaTime = 0.f;
    static inline float s_fixedDeltaTime = 0.02f;
    static inline double s_time = 0.0;
    static inline double s_unscaledTime = 0.0;
    static inline double s_fixedTime = 0.0;
    static inline float s_timeScale = 1.f;
    static inline long s_frameCount = 0;
    static inline bool s_inFixedStep = false;
};

/*
 * Advances the frame and fixed-step clocks, with scaled and unscaled time summed separately.
 */
#include "platform/core/Time.h"

#include <algorithm>

void Time::BeginFrame(float unscaledDt) {
    // A 0.5 s hitch counts as 1/3 s in both clocks; at time scale 0.5 game time gains 1/6 s.
    s_unscaledDeltaTime = std::clamp(unscaledDt, 0.f, maximumDeltaTime);
    s_deltaTime = s_unscaledDeltaTime * s_timeScale;
    s_unscaledTime += s_unscaledDeltaTime;
    s_time += s_deltaTime;
    ++s_frameCount;
}

void Time::BeginFixedStep() {
    s_inFixedStep = true;
    s_fixedTime += s_fixedDeltaTime;
}

void Time::Reset() {
    s_deltaTime = s_unscaledDeltaTime = 0.f;
    s_time = s_unscaledTime = s_fixedTime = 0.0;
    s_timeScale = 1.f;
    s_frameCount = 0;
    s_inFixedStep = false;
}

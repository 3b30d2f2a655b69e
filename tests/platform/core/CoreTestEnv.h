#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

// A fresh engine and clock per test, stepping 1/60 s frames.
struct CoreTestEnv {
    CoreTestEnv() { Time::Reset(); }
    ~CoreTestEnv() { Time::Reset(); }
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    Scene& scene() { return engine.scene(); }
    Engine engine;
};

/*
 * Gives service tests a small engine with its own store and a chosen services configuration, plus
 * a recorder for analytics events. The constructor binds the store and installs the services
 * before the systems are added, and the destructor restores the global state. Tests add components
 * with Add and move time on with Frames or Seconds.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/services/AnalyticsService.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "platform/store/PersistentStore.h"
#include "platform/tween/TweenSystem.h"

// The analytics events raised while it lives.
struct Reports {
    std::vector<AnalyticsService::Report> list;
    // The handler writes to list through this, so list must be declared first and the object must
    // stay where it was built.
    EventSubscription s{AnalyticsService::OnReported, [this](const AnalyticsService::Report& r) { list.push_back(r); }};
    // An empty result counts every event of that name; otherwise an event without a result is not
    // counted.
    int Count(const std::string& name, const std::string& result = {}) const {
        int n = 0;
        for (auto& r : list)
            if (r.name == name &&
                (result.empty() || (r.parameters.count("result") && r.parameters.at("result") == result)))
                ++n;
        return n;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& r : list) out.push_back(r.name);
        return out;
    }
};

// A bare engine with the services ticking and an in-memory store; the
// services' configuration comes back to its defaults afterwards.
struct ServicesEnv {
    explicit ServicesEnv(const ServicesConfig& config = {}) {
        Time::Reset();
        Prefs::Bind(&store);
        Services::Install(config);
        engine.AddSystem(std::make_unique<ServicesSystem>());
        engine.AddSystem(std::make_unique<TweenSystem>());
    }
    ~ServicesEnv() {
        // The scene goes first, while its objects can still reach the store and the services.
        engine.scene().ClearForLoad();
        Prefs::Bind(nullptr);
        Services::Install(ServicesConfig{});
        Time::SetTimeScale(1.f);
        Time::Reset();
    }
    template <class T>
    T& Add(const std::string& name) {
        return engine.scene().CreateGameObject(name).AddComponent<T>();
    }
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Adding 0.5 rounds to the nearest frame, so 4 s gives 240 frames even if the division lands
    // just below.
    void Seconds(float s, float dt = 1.f / 60.f) { Frames(static_cast<int>(s / dt + 0.5f), dt); }

    // Declared before the engine, so it is destroyed after it.
    PersistentStore store;
    Engine engine;
};

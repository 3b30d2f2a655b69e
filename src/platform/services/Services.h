#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/services/ServicesConfig.h"

class AdMediation;
class SimulatedAdNetwork;

// The outside services of the run, chosen and configured once at start-up.
// Until Install is called every service runs on its simulated backend with
// the default configuration.
class Services {
public:
    // Replaces every backend with a simulated one configured by config and
    // sets the application's identifier, version and platform from it.
    static void Install(const ServicesConfig& config);
    // Reads path (a missing file is fine unless required), logs each problem
    // and installs the defaults when there is any. Returns the problems.
    static std::vector<std::string> InstallFromFile(const std::string& path, bool required);
    static const ServicesConfig& config();

    static AdMediation& Ads();
    // The simulated network when that is what runs (tests, the report); null for a real adapter.
    static SimulatedAdNetwork* SimulatedAds();

    // Advances every backend's clock by real seconds and delivers due callbacks.
    static void Tick(double seconds);

private:
    struct State;
    static State& state();
};

// Ticks the services once a frame, before input, on real (unscaled) time:
// an ad plays on while the game's clock is stopped.
class ServicesSystem : public EngineSystem {
public:
    int order() const override { return -100; }
    void OnInput() override;
};

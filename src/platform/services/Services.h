#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/services/ServicesConfig.h"

class AdMediation;
class ProductAnalytics;
class SocialAnalytics;
class PurchaseService;
class GameServices;
class Haptics;
class OsServices;
class SimulatedAdNetwork;
class AnalyticsLog;
class SimulatedSocialAnalytics;
class SimulatedStore;
class SimulatedGameServices;
class LoggedHaptics;
class SimulatedOs;

// The outside services of the run, chosen and configured once at start-up.
// Until Install is called every service runs on its simulated backend with
// the default configuration. Listeners of a service installed over another
// are not carried across: install before the scene is built.
class Services {
public:
    // Replaces every backend with a simulated one configured by config, sets the
    // application's identifier, version and platform from it, and the wall clock.
    // Files of the services go to the data folder (Application::persistentDataPath).
    static void Install(const ServicesConfig& config);
    // Reads path (a missing file is fine unless required), logs each problem
    // and installs the defaults when there is any. Returns the problems.
    static std::vector<std::string> InstallFromFile(const std::string& path, bool required);
    static const ServicesConfig& config();
    // Counts installs, so holders of a service's handles can tell it was replaced.
    static int generation();

    static AdMediation& Ads();
    static ProductAnalytics& AppMetrica();
    static SocialAnalytics& Facebook();
    static PurchaseService& Purchasing();
    static GameServices& Games();
    static Haptics& Haptic();
    static OsServices& Os();

    // The simulated backends behind them (tests, the report); a member is null
    // where a real adapter serves.
    struct Simulated {
        SimulatedAdNetwork* ads = nullptr;
        AnalyticsLog* analytics = nullptr;
        SimulatedSocialAnalytics* social = nullptr;
        SimulatedStore* store = nullptr;
        SimulatedGameServices* games = nullptr;
        LoggedHaptics* haptics = nullptr;
        SimulatedOs* os = nullptr;
    };
    static const Simulated& simulated();

    // A JSON-lines file in the data folder for what a headless run cannot show
    // (the ads' pacing, sounds, haptics), written with the analytics lines once
    // a frame; without a data folder the lines stay in memory.
    static AnalyticsLog& Journal(const std::string& file);

    // Advances every backend's clock by real seconds and delivers due callbacks.
    static void Tick(double seconds);
    // Once a frame, after it: analytics lines go to their file.
    static void EndFrame();

private:
    struct State;
    static State& state();
};

// Ticks the services once a frame, before input, on real (unscaled) time (an
// ad plays on while the game's clock is stopped), and flushes them after it.
class ServicesSystem : public EngineSystem {
public:
    int order() const override { return -100; }
    void OnInput() override;
    void OnEndFrame() override;
};

#include "platform/services/Services.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/SimulatedAdNetwork.h"

struct Services::State {
    ServicesConfig config;
    std::unique_ptr<AdMediation> ads;
    SimulatedAdNetwork* simulatedAds = nullptr;
};

Services::State& Services::state() {
    static State s = [] {
        State st;
        auto ads = std::make_unique<SimulatedAdNetwork>(st.config.ads);
        st.simulatedAds = ads.get();
        st.ads = std::move(ads);
        return st;
    }();
    return s;
}

void Services::Install(const ServicesConfig& config) {
    State& s = state();
    s.config = config;
    auto ads = std::make_unique<SimulatedAdNetwork>(config.ads);
    s.simulatedAds = ads.get();
    s.ads = std::move(ads);
    Application::identifier = config.app.identifier;
    Application::version = config.app.version;
    Application::platform = config.app.platform;
}

std::vector<std::string> Services::InstallFromFile(const std::string& path, bool required) {
    ServicesConfig config;
    std::vector<std::string> errors;
    LoadServicesConfig(path, required, config, errors);
    for (const std::string& e : errors) Log::Error("services: {}", e);
    if (!errors.empty()) Log::Error("services: running on the default services");
    Install(config);
    return errors;
}

const ServicesConfig& Services::config() { return state().config; }
AdMediation& Services::Ads() { return *state().ads; }
SimulatedAdNetwork* Services::SimulatedAds() { return state().simulatedAds; }

void Services::Tick(double seconds) {
    if (SimulatedAdNetwork* ads = state().simulatedAds) ads->Tick(seconds);
}

void ServicesSystem::OnInput() { Services::Tick(Time::unscaledDeltaTime()); }

/*
 * Owns the one set of platform services and builds it from a configuration. Everything hangs off a
 * single State, which the accessors reach through state() and which Install rebuilds in place.
 * ServicesSystem drives it: OnInput ticks the simulated services so that their pending answers
 * arrive, and OnEndFrame flushes the analytics log and the journals. A reference taken from an
 * accessor ends with the next Install.
 */
#include "platform/services/Services.h"

#include <filesystem>
#include <map>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/DataFile.h"
#include "platform/services/Haptics.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/services/SimulatedGameServices.h"
#include "platform/services/SimulatedOs.h"
#include "platform/services/SimulatedStore.h"
#include "platform/services/WallClock.h"

struct Services::State {
    ServicesConfig config;
    std::unique_ptr<AdMediation> ads;
    std::unique_ptr<AnalyticsLog> analyticsLog;
    std::unique_ptr<ProductAnalytics> appMetrica;
    std::unique_ptr<SocialAnalytics> facebook;
    std::unique_ptr<PurchaseService> purchasing;
    std::unique_ptr<GameServices> games;
    std::unique_ptr<Haptics> haptics;
    std::unique_ptr<OsServices> os;
    // Plain pointers to the concrete objects that the unique_ptrs above own as interfaces; they
    // are good only until the next Build.
    Simulated simulated;
    std::map<std::string, std::unique_ptr<AnalyticsLog>> journals;
    // Goes up by one with each Install, so a changed number tells a caller that the service
    // objects were replaced. The default build leaves it at 0.
    int generation = 0;

    void Build(const ServicesConfig& c) {
        config = c;
        // Tear down in reverse: the analytics services write through the log.
        facebook.reset();
        appMetrica.reset();
        // Destroying the log flushes it, and its reachable function still asks the old os, which
        // is replaced only further down.
        analyticsLog.reset();
        journals.clear();
        simulated = {};

        auto a = std::make_unique<SimulatedAdNetwork>(c.ads);
        // The pointer is taken while the concrete type is known. Moving the unique_ptr leaves the
        // object where it is, so the pointer stays valid.
        simulated.ads = a.get();
        ads = std::move(a);

        auto o = std::make_unique<SimulatedOs>(c.os);
        simulated.os = o.get();
        os = std::move(o);

        analyticsLog = std::make_unique<AnalyticsLog>(InData(c.analytics.file));
        simulated.analytics = analyticsLog.get();
        // Looks the os up at each call and captures none. It must not run during the first Build,
        // where Services::Os() would re-enter state() while its static is still being initialised.
        analyticsLog->reachable = [] { return Services::Os().internetReachability() != NetworkReachability::NotReachable; };
        appMetrica = std::make_unique<AppMetricaAnalytics>(*analyticsLog);
        auto f = std::make_unique<SimulatedSocialAnalytics>(*analyticsLog, c.analytics.socialInitialises,
                                                            c.analytics.socialInitSeconds);
        simulated.social = f.get();
        facebook = std::move(f);

        auto s = std::make_unique<SimulatedStore>(c.purchases, InData(c.purchases.file));
        simulated.store = s.get();
        purchasing = std::move(s);

        auto g = std::make_unique<SimulatedGameServices>(c.gameServices, InData(c.gameServices.file));
        simulated.games = g.get();
        games = std::move(g);

        auto h = std::make_unique<LoggedHaptics>();
        simulated.haptics = h.get();
        haptics = std::move(h);
    }
    // A file name in the data folder; absolute paths stay; without a data folder, none.
    static std::string InData(const std::string& file) {
        // With the data folder "/data/app", "a.jsonl" becomes "/data/app/a.jsonl" and
        // "/tmp/a.jsonl" stays. An empty result makes an AnalyticsLog keep its lines in memory.
        if (file.empty() || std::filesystem::path(file).is_absolute()) return file;
        return DataFile::PathInDataFolder(file);
    }
};

int Services::generation() { return state().generation; }

Services::State& Services::state() {
    // Built with the default configuration on first use, so the accessors work before any Install.
    // Returning st moves only pointers; the log that the analytics services refer to keeps its
    // address.
    static State s = [] {
        State st;
        st.Build(ServicesConfig{});
        return st;
    }();
    return s;
}

// The data folder should be set before this call: Build fixes the paths of the analytics log, the
// store and the game services, and only Journal checks its path again later.
void Services::Install(const ServicesConfig& config) {
    state().Build(config);
    ++state().generation;
    Application::identifier = config.app.identifier;
    Application::version = config.app.version;
    Application::platform = config.app.platform;
    LocalDateTime start;
    // An empty start, or one that does not parse, puts the clock back with Reset, so a time set by
    // an earlier Install does not linger.
    if (!config.clock.start.empty() && WallClock::ParseLocal(config.clock.start, start))
        WallClock::Set(WallClock::FromLocal(start));
    else
        WallClock::Reset();
}

// Errors are logged and returned, but Install runs either way, so the caller has a fresh set of
// services even after a bad file.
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
ProductAnalytics& Services::AppMetrica() { return *state().appMetrica; }
SocialAnalytics& Services::Facebook() { return *state().facebook; }
PurchaseService& Services::Purchasing() { return *state().purchasing; }
GameServices& Services::Games() { return *state().games; }
Haptics& Services::Haptic() { return *state().haptics; }
OsServices& Services::Os() { return *state().os; }
const Services::Simulated& Services::simulated() { return state().simulated; }

// The order is fixed: within one tick, answers from ads come first, then os, social, store and
// games.
void Services::Tick(double seconds) {
    const Simulated& s = state().simulated;
    if (s.ads) s.ads->Tick(seconds);
    if (s.os) s.os->Tick(seconds);
    if (s.social) s.social->Tick(seconds);
    if (s.store) s.store->Tick(seconds);
    if (s.games) s.games->Tick(seconds);
}

AnalyticsLog& Services::Journal(const std::string& file) {
    // A new name gets an empty slot here, filled below. Binding the slot by reference lets the new
    // log replace the old one in the map.
    std::unique_ptr<AnalyticsLog>& log = state().journals[file];
    // A data folder set after the first line (tests, start-up) moves the file there.
    const std::string path = State::InData(file);
    if (!log || log->path() != path) {
        if (log) log->Flush();
        // No reachable function is set, so journals are written even while the network is down.
        // The returned reference lasts until the path changes or an Install clears the journals.
        log = std::make_unique<AnalyticsLog>(path);
    }
    return *log;
}

void Services::EndFrame() {
    if (AnalyticsLog* log = state().simulated.analytics) log->Flush();
    for (auto& [file, log] : state().journals) log->Flush();
}

void ServicesSystem::OnInput() { Services::Tick(Time::unscaledDeltaTime()); }
void ServicesSystem::OnEndFrame() { Services::EndFrame(); }

/*
 * Plays the part of an ad SDK by changing the state of ad units and queueing the events that tell
 * the game about it. An ad goes from Load through FinishLoad to Show and EndShow, and a show uses
 * it up, so the next one needs a new load. The key must be set and InitializeSdk's delay must have
 * passed before a load can succeed. Internal steps are queued apart from the game's callbacks, so
 * configured lateness and duplication affect what the game hears, not the state itself.
 */
#include "platform/services/SimulatedAdNetwork.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

// The seed is read from m_config because the parameter has been moved from; m_config must stay
// declared before m_rng. The same seed repeats the same fill draws.
SimulatedAdNetwork::SimulatedAdNetwork(AdsConfig config) : m_config(std::move(config)), m_rng(m_config.seed) {}

void SimulatedAdNetwork::InitializeSdk() {
    if (m_sdkKey.empty()) {
        Log::Error("ads: InitializeSdk without an SDK key; the ad SDK stays uninitialised");
        return;
    }
    // Every call answers, as the game may initialise twice and registers its handler each time.
    const double delay = m_initialised ? 0.0 : m_config.initSeconds;
    // The flag is queued as an internal step ahead of the event, so it is set once even when
    // callbacks are doubled.
    Post(delay, [this] { m_initialised = true; }, false);
    Post(delay, [this] { OnSdkInitializedEvent.Raise(); });
}

// Creates the unit on first use. The format is set only then, so an id stays with the format that
// first used it.
SimulatedAdNetwork::Unit& SimulatedAdNetwork::UnitFor(Format f, const std::string& id) {
    auto [it, added] = m_units.try_emplace(id);
    if (added) it->second.format = f;
    return it->second;
}

AdCallbacks& SimulatedAdNetwork::CallbacksOf(Format f) {
    switch (f) {
        case Format::Interstitial: return Interstitial;
        case Format::Rewarded: return Rewarded;
        default: return Banner;
    }
}

const AdFormatConfig& SimulatedAdNetwork::FormatConfig(Format f) const {
    switch (f) {
        case Format::Interstitial: return m_config.interstitial;
        case Format::Rewarded: return m_config.rewarded;
        default: return m_config.banner;
    }
}

// Both tables are indexed by the enum's value, so their order must follow Format.
AdInfo SimulatedAdNetwork::InfoFor(Format f, const std::string& id, const std::string& placement) const {
    static const char* kFormats[] = {"INTER", "REWARDED", "BANNER"};
    static const double kRevenue[] = {0.004, 0.012, 0.0005};
    const int i = static_cast<int>(f);
    return AdInfo{id, kFormats[i], "Simulated", placement, kRevenue[i]};
}

void SimulatedAdNetwork::Load(Format f, const std::string& id) {
    AdCallbacks& cb = CallbacksOf(f);
    if (!m_initialised) {
        // Answered by an event without creating a unit, so this request does not appear in
        // loadRequests.
        Post(0, [&cb, id] { cb.OnAdLoadFailedEvent.Raise(id, {AdErrorCode::kNotInitialised, "SDK not initialised"}); });
        return;
    }
    Unit& u = UnitFor(f, id);
    // A repeated request is dropped without an event or a count.
    if (u.loading || u.ready || u.showing) return;  // one ad per unit at a time
    u.loading = true;
    ++u.loads;
    Post(FormatConfig(f).loadSeconds, [this, f, id] { FinishLoad(f, id); }, false);
}

void SimulatedAdNetwork::FinishLoad(Format f, const std::string& id) {
    Unit& u = UnitFor(f, id);
    u.loading = false;
    const AdFormatConfig& fc = FormatConfig(f);
    AdCallbacks& cb = CallbacksOf(f);
    AdError err;
    // Loads are counted from 1: with loadFailures at 2, loads 1 and 2 fail and the third goes to
    // the draw. The draw lies from 0 up to but not including 1, so a fillRate of 1 fills each time
    // and 0 never does.
    if (u.loads <= fc.loadFailures)
        err = {AdErrorCode::kNetwork, "network error"};
    else if (!(std::uniform_real_distribution<double>(0.0, 1.0)(m_rng) < fc.fillRate))
        err = {AdErrorCode::kNoFill, "no fill"};
    // The unit is now neither loading nor ready, so the game may ask again.
    if (err.code != 0) {
        Post(0, [&cb, id, err] { cb.OnAdLoadFailedEvent.Raise(id, err); });
        return;
    }
    u.ready = true;
    const AdInfo info = InfoFor(f, id, {});
    Post(0, [&cb, id, info] { cb.OnAdLoadedEvent.Raise(id, info); });
}

// Looks the id up without UnitFor, so a query does not create a unit.
bool SimulatedAdNetwork::IsReady(Format f, const std::string& id) const {
    auto it = m_units.find(id);
    return m_initialised && it != m_units.end() && it->second.format == f && it->second.ready;
}

void SimulatedAdNetwork::Show(Format f, const std::string& id, const std::string& placement) {
    AdCallbacks& cb = CallbacksOf(f);
    const AdInfo info = InfoFor(f, id, placement);
    auto fail = [&](int code, const char* why) {
        Post(0, [&cb, id, info, err = AdError{code, why}] { cb.OnAdDisplayFailedEvent.Raise(id, err, info); });
    };
    if (!IsReady(f, id)) return fail(AdErrorCode::kNotReady, "ad not ready");
    // Tested before the ad is used up, so it stays ready for a later try. A display failure from
    // the configuration, further down, does consume it.
    if (m_fullScreen) return fail(AdErrorCode::kDisplayFailed, "another ad is showing");
    Unit& u = UnitFor(f, id);
    u.ready = false;
    ++u.shows;
    const AdFormatConfig& fc = FormatConfig(f);
    if (u.shows <= fc.displayFailures) return fail(AdErrorCode::kDisplayFailed, "display failed");

    Log::Info("ads: showing {} {} ({})", info.adFormat, id, placement.empty() ? "no placement" : placement);
    u.showing = true;
    m_fullScreen = true;
    // With showSeconds 3, an early close ends the show at 1.5 seconds, and a configured click
    // comes at 0.75.
    const double close = fc.earlyClose ? fc.showSeconds * 0.5 : fc.showSeconds;
    // The number ties the queued end and reward to this show, so that they can tell when the
    // player has closed it.
    const std::uint64_t show = ++m_shows;
    m_show = FullScreenShow{info.adFormat, placement, f == Format::Rewarded, now() + close};
    SetForeground(0, false);
    Post(0, [&cb, id, info] { cb.OnAdDisplayedEvent.Raise(id, info); });
    Post(0, [&cb, id, info] { cb.OnAdRevenuePaidEvent.Raise(id, info); });
    if (fc.click) Post(close * 0.5, [&cb, id, info] { cb.OnAdClickedEvent.Raise(id, info); });
    const bool reward = f == Format::Rewarded && !fc.earlyClose;
    // A show the player closed early earns nothing, even from a reward already on its way.
    auto giveReward = [this, id, info, show] {
        if (m_closedEarly != show) Rewarded.OnAdReceivedRewardEvent.Raise(id, AdReward{"coins", 1}, info);
    };
    // Queued before the end of the show, so the reward normally precedes the hidden event. With
    // rewardAfterHidden it is due 0.1 seconds after the close instead.
    if (reward && !m_config.rewardAfterHidden) Post(close, giveReward);
    Post(close, [this, f, id, info, show] { EndShow(f, id, info, show); }, false);
    if (reward && m_config.rewardAfterHidden) Post(close + 0.1, giveReward);
}

// Reached from the queued end and from CloseFullScreen. If the player closes show 4, m_ended
// becomes 4 and the end still queued for it does nothing, even if show 5 is already running.
void SimulatedAdNetwork::EndShow(Format f, const std::string& id, const AdInfo& info, std::uint64_t show) {
    if (m_ended >= show) return;  // closed by the player already
    m_ended = show;
    UnitFor(f, id).showing = false;
    m_fullScreen = false;
    AdCallbacks& cb = CallbacksOf(f);
    Post(0, [&cb, id, info] { cb.OnAdHiddenEvent.Raise(id, info); });
    SetForeground(0, true);
}

void SimulatedAdNetwork::CloseFullScreen() {
    if (!m_fullScreen) return;
    // Marks the running show, so a reward still queued for it is dropped on delivery.
    m_closedEarly = m_shows;
    const Format f = m_show.rewarded ? Format::Rewarded : Format::Interstitial;
    // m_show holds no unit id, so the unit is found by its state; the format test passes over a
    // visible banner.
    for (auto& [id, u] : m_units)
        if (u.showing && u.format == f) return EndShow(f, id, InfoFor(f, id, m_show.placement), m_shows);
}

// Starts a load and nothing more; the banner appears after ShowBanner.
void SimulatedAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition) {
    if (adUnitId.empty()) return;
    Load(Format::Banner, adUnitId);
}

// May be called while the load is still running, because IsBannerShowing also requires the ad to
// be ready. An id never loaded is ignored.
void SimulatedAdNetwork::ShowBanner(const std::string& adUnitId) {
    auto it = m_units.find(adUnitId);
    if (it != m_units.end() && it->second.format == Format::Banner) it->second.showing = true;
}

void SimulatedAdNetwork::HideBanner(const std::string& adUnitId) {
    auto it = m_units.find(adUnitId);
    if (it != m_units.end() && it->second.format == Format::Banner) it->second.showing = false;
}

bool SimulatedAdNetwork::IsBannerShowing(const std::string& adUnitId) const {
    auto it = m_units.find(adUnitId);
    return it != m_units.end() && it->second.format == Format::Banner && it->second.showing && it->second.ready;
}

int SimulatedAdNetwork::loadRequests(const std::string& adUnitId) const {
    auto it = m_units.find(adUnitId);
    return it == m_units.end() ? 0 : it->second.loads;
}

// Lateness is added to the step's own delay: 0.5 with lateCallbackSeconds 2 is due after 2.5. The
// duplicate is queued as a copy before fn is moved away.
void SimulatedAdNetwork::Post(double delay, std::function<void()> fn, bool sdkCallback) {
    if (sdkCallback) {
        delay += m_config.lateCallbackSeconds;
        if (m_config.duplicateCallbacks) m_queue.Post(delay, fn);
    }
    m_queue.Post(delay, std::move(fn));
}

// Queued as an internal step, so the application is paused and resumed once per show even when
// callbacks are doubled.
void SimulatedAdNetwork::SetForeground(double delay, bool foreground) {
    // The order a phone gives: focus goes before the pause, the pause ends before focus returns.
    Post(delay, [foreground] {
        if (foreground) {
            Application::SetPaused(false);
            Application::SetFocus(true);
        } else {
            Application::SetFocus(false);
            Application::SetPaused(true);
        }
    }, false);
}

void SimulatedAdNetwork::Tick(double seconds) { m_queue.Tick(seconds); }

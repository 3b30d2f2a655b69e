#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/services/AdMediation.h"
#include "platform/services/CallbackQueue.h"
#include "platform/services/ServicesConfig.h"

// An ad network without a network: fills, fails, shows and closes ads as its
// configuration says, on a clock advanced by Tick (the frame loop's real time).
// Every callback is queued and delivered from Tick, never from inside the call
// that caused it, as a real SDK posts to the main thread.
class SimulatedAdNetwork : public AdMediation {
public:
    explicit SimulatedAdNetwork(AdsConfig config);

    void SetSdkKey(const std::string& key) override { m_sdkKey = key; }
    void InitializeSdk() override;
    bool IsInitialized() const override { return m_initialised; }
    void SetMuted(bool muted) override { m_muted = muted; }
    bool IsMuted() const override { return m_muted; }

    void LoadInterstitial(const std::string& adUnitId) override { Load(Format::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override { return IsReady(Format::Interstitial, adUnitId); }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override {
        Show(Format::Interstitial, adUnitId, placement);
    }
    void LoadRewardedAd(const std::string& adUnitId) override { Load(Format::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override { return IsReady(Format::Rewarded, adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override {
        Show(Format::Rewarded, adUnitId, placement);
    }

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string&, float, float, float, float) override {}
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    bool IsBannerShowing(const std::string& adUnitId) const override;

    // Advances the network's clock and delivers what is due.
    void Tick(double seconds);
    double now() const { return m_queue.now(); }
    bool isShowingFullScreen() const { return m_fullScreen; }
    // The full-screen ad on screen now (for the window's placeholder), or null.
    struct FullScreenShow {
        std::string format;  // "INTER" or "REWARDED"
        std::string placement;
        bool rewarded = false;
        double endsAt = 0.0;  // on now()'s clock
    };
    const FullScreenShow* fullScreenShow() const { return m_fullScreen ? &m_show : nullptr; }
    // The player closes the ad on screen before its end: hidden at once, and
    // a rewarded video gives no reward.
    void CloseFullScreen();
    int loadRequests(const std::string& adUnitId) const;
    const AdsConfig& config() const { return m_config; }

private:
    enum class Format { Interstitial, Rewarded, Banner };
    struct Unit {
        Format format = Format::Interstitial;
        bool loading = false, ready = false, showing = false;
        int loads = 0, shows = 0;
    };

    void Load(Format f, const std::string& id);
    bool IsReady(Format f, const std::string& id) const;
    void Show(Format f, const std::string& id, const std::string& placement);
    void FinishLoad(Format f, const std::string& id);
    Unit& UnitFor(Format f, const std::string& id);
    AdCallbacks& CallbacksOf(Format f);
    const AdFormatConfig& FormatConfig(Format f) const;
    AdInfo InfoFor(Format f, const std::string& id, const std::string& placement) const;
    // Queues fn after delay; an SDK callback also gets the configured lateness and duplication.
    void Post(double delay, std::function<void()> fn, bool sdkCallback = true);
    void SetForeground(double delay, bool foreground);

    AdsConfig m_config;
    std::string m_sdkKey;
    void EndShow(Format f, const std::string& id, const AdInfo& info, std::uint64_t show);

    bool m_initialised = false, m_muted = false, m_fullScreen = false;
    FullScreenShow m_show;
    std::uint64_t m_shows = 0;        // full-screen shows started
    std::uint64_t m_ended = 0;        // the last show that ended
    std::uint64_t m_closedEarly = 0;  // the last show the player closed
    std::map<std::string, Unit> m_units;
    CallbackQueue m_queue;
    std::mt19937 m_rng;
};

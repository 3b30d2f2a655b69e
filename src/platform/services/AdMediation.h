#pragma once
#include <string>

#include "platform/core/Event.h"

// What the ad-mediation SDK tells about one ad.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER", "REWARDED" or "BANNER"
    std::string networkName;
    std::string placement;
    double revenue = 0.0;  // in dollars, for revenue-paid callbacks
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// Codes the mediation layer reports (a real adapter maps its SDK's codes onto these).
namespace AdErrorCode {
constexpr int kNoFill = 204;
constexpr int kNetwork = -1009;
constexpr int kNotInitialised = -5601;
constexpr int kNotReady = -24;
constexpr int kDisplayFailed = -4205;
}  // namespace AdErrorCode

// Per-format callbacks. They arrive on the main thread, between frames; listen
// with Component::Listen so that a destroyed caller hears nothing.
struct AdCallbacks {
    Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    Event<const std::string&, const AdError&> OnAdLoadFailedEvent;
    Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    Event<const std::string&, const AdError&, const AdInfo&> OnAdDisplayFailedEvent;
    Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
    Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
};

struct RewardedAdCallbacks : AdCallbacks {
    Event<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
};

enum class BannerPosition { BottomCenter, TopCenter };

// The ad-mediation SDK as the game sees it: set a key, initialise, then load,
// check and show interstitials and rewarded ads by ad unit id, and show or
// hide a banner. Full-screen shows take the app out of the foreground
// (Application focus and pause notices) until the ad is hidden.
class AdMediation {
public:
    virtual ~AdMediation() = default;

    Event<> OnSdkInitializedEvent;
    AdCallbacks Interstitial;
    RewardedAdCallbacks Rewarded;
    AdCallbacks Banner;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual bool IsMuted() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {}) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {}) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual bool IsBannerShowing(const std::string& adUnitId) const = 0;
};

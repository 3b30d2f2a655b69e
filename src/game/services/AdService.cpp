/*
 * Drives the ad SDK through its events. Init hooks the handlers and starts the SDK; the
 * initialised notice starts the first loads, and from then on hidden, failed-load and
 * failed-display notices each lead to another load. A rewarded show parks its callbacks until a
 * reward, a display failure or the grace period in Update settles them. Both kinds of ad share one
 * static counter of game time, which each show sets back to zero and the interstitial check reads.
 */
#include "game/services/AdService.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "game/services/AnalyticsService.h"
#include "game/shop/StoreManager.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/AdMediation.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"

void AdService::Awake() {
    // The first copy to wake takes the role; one that wakes while it lives leaves it alone, and
    // Start and Update then do nothing for that copy.
    if (!s_instance) s_instance = Ref<AdService>(this);
}

void AdService::Start() {
    if (Instance() == this) Init();
}

void AdService::Init() {
    if (!enable) return;
    if (debugCanvas) debugCanvas->SetActive(debug);
    // Once per run: a second set-up would register every handler again and
    // double "max_sdk_loaded", the loads and the retries.
    if (m_initGeneration == Services::generation()) return;
    m_initGeneration = Services::generation();
    const AdsConfig& cfg = Services::config().ads;
    interstitialAdUnitId = cfg.interstitialAdUnitId;
    rewardedAdUnitId = cfg.rewardedAdUnitId;
    bannerAdUnitId.clear();  // no banner is set up
    // The handlers go in before InitializeSdk, so that the initialised notice finds
    // OnSdkInitialized listening even if it is raised during the call. Without that notice nothing
    // would be loaded.
    Register();
    AdMediation& ads = Services::Ads();
    ads.SetSdkKey(cfg.sdkKey);
    ads.InitializeSdk();
    ads.SetMuted(true);
}

void AdService::Register() {
    AdMediation& ads = Services::Ads();
    Listen(ads.OnSdkInitializedEvent, [this] { OnSdkInitialized(); });
    // Another unit's callbacks (a banner, an old id) are not ours.
    auto mine = [](const std::string& id, const std::string& ours) { return !ours.empty() && id == ours; };
    // A successful load ends the run of failures, so the next failure starts again at a 2 s wait.
    Listen(ads.Interstitial.OnAdLoadedEvent, [this, mine](const std::string& id, const AdInfo&) {
        if (mine(id, interstitialAdUnitId)) interstitialRetryAttempt = 0;
    });
    Listen(ads.Interstitial.OnAdLoadFailedEvent, [this, mine](const std::string& id, const AdError&) {
        if (mine(id, interstitialAdUnitId)) OnLoadFailed(false);
    });
    Listen(ads.Interstitial.OnAdDisplayedEvent, [this, mine](const std::string& id, const AdInfo&) {
        if (mine(id, interstitialAdUnitId)) OnInterstitialDisplayed();
    });
    Listen(ads.Interstitial.OnAdHiddenEvent, [this, mine](const std::string& id, const AdInfo&) {
        if (mine(id, interstitialAdUnitId)) LoadInterstitial();
    });
    Listen(ads.Interstitial.OnAdDisplayFailedEvent,
           [this, mine](const std::string& id, const AdError&, const AdInfo&) {
               if (!mine(id, interstitialAdUnitId)) return;
               AnalyticsService::VideoAdsStarted("interstitial", "gameover", "fail");
               Journal("interstitial_display_failed", "reload");
               LoadInterstitial();
           });
    Listen(ads.Rewarded.OnAdLoadedEvent, [this, mine](const std::string& id, const AdInfo&) {
        if (mine(id, rewardedAdUnitId)) rewardRetryAttempt = 0;
    });
    Listen(ads.Rewarded.OnAdLoadFailedEvent, [this, mine](const std::string& id, const AdError&) {
        if (mine(id, rewardedAdUnitId)) OnLoadFailed(true);
    });
    Listen(ads.Rewarded.OnAdHiddenEvent, [this, mine](const std::string& id, const AdInfo&) {
        if (mine(id, rewardedAdUnitId)) OnRewardedHidden();
    });
    Listen(ads.Rewarded.OnAdDisplayFailedEvent, [this, mine](const std::string& id, const AdError&, const AdInfo&) {
        if (mine(id, rewardedAdUnitId)) OnRewardedDisplayFailed();
    });
    Listen(ads.Rewarded.OnAdReceivedRewardEvent, [this, mine](const std::string& id, const AdReward&, const AdInfo&) {
        if (mine(id, rewardedAdUnitId)) OnRewardReceived();
    });
}

void AdService::OnSdkInitialized() {
    AnalyticsService::Technical("max_sdk_loaded");
    // Pacing starts here: the first interstitial, too, needs more than 30 s of game time after the
    // SDK is ready.
    timeCounterForInterstitial = 0.f;
    Journal("sdk_initialised", "counter_reset");
    LoadInterstitial();
    LoadRewardedAd();
}

void AdService::Update() {
    // Only the serving copy counts: the idle copy a reload builds must not add its frames.
    if (Instance() != this) return;
    timeCounterForInterstitial += Time::deltaTime();
    if (debug && debugText)
        debugText->text = fmt::format("Time since last interstitial ad : {}\nInterstitial available : {}\n",
                                      timeCounterForInterstitial, IsInterstitialAvailable() ? "True" : "False");
    // Needs a pending request and a hidden notice: hidden at 100.0, it counts as closed from 100.5
    // on. A reward within that time clears the request, and this no longer fires.
    if (m_isRewarded && m_hiddenAt >= 0.0 && Time::unscaledTimeAsDouble() - m_hiddenAt >= kRewardGraceSeconds) {
        // Hidden and no reward came: the player closed it early.
        auto closed = std::move(m_onClosed);
        ClearPending();
        if (closed) closed();
    }
}

// The cap sits on the exponent: attempt 3 waits 8 s, attempt 6 waits 64 s, and attempt 9 still 64
// s.
float AdService::RetryDelay(int attempt) { return std::pow(2.f, static_cast<float>(std::min(6, attempt))); }

void AdService::Journal(const std::string& name, const std::string& result) {
    AnalyticsParams p;
    p.Add("result", result);
    // Kept to hundredths: 31.4159 is written as 31.42.
    p.Add("counter", std::round(static_cast<double>(timeCounterForInterstitial) * 100.0) / 100.0);
    if (AdService* s = Instance()) {
        p.Add("interstitial_retry", s->interstitialRetryAttempt);
        p.Add("rewarded_retry", s->rewardRetryAttempt);
    }
    Services::Journal(kJournal).Append("ads", name, p);
}

// ---- rewarded

bool AdService::IsVideoAvailable() {
    AdService* s = Instance();
    return s && s->enable && !s->rewardedAdUnitId.empty() && Services::Ads().IsRewardedAdReady(s->rewardedAdUnitId);
}

void AdService::ShowVideoAd(std::function<void(bool)> isRewarded, std::function<void()> onClosed) {
    // Neither callback is stored or called here, so a caller that must react to a missing video
    // has to ask IsVideoAvailable first.
    if (!IsVideoAvailable()) return;
    m_isRewarded = std::move(isRewarded);
    m_onClosed = std::move(onClosed);
    // Clears the hidden time of an earlier video, which would otherwise let Update close this one
    // at once.
    m_hiddenAt = -1.0;
    // Reset at the show and again at the reward, so even a video closed early puts off the next
    // interstitial.
    timeCounterForInterstitial = 0.f;
    ++rewardedShown;
    Journal("rewarded_show", "counter_reset");
    // Comes last, so a notice raised during the call already finds the callbacks stored.
    Services::Ads().ShowRewardedAd(rewardedAdUnitId);
}

void AdService::LoadRewardedAd() {
    if (!enable || rewardedAdUnitId.empty()) return;
    Services::Ads().LoadRewardedAd(rewardedAdUnitId);
}

void AdService::OnLoadFailed(bool rewarded) {
    int& attempt = rewarded ? rewardRetryAttempt : interstitialRetryAttempt;
    // Counted before the delay is worked out, so the first failure waits 2 s and not 1 s.
    ++attempt;
    const float delay = RetryDelay(attempt);
    Journal(rewarded ? "rewarded_load_failed" : "interstitial_load_failed", fmt::format("retry_in_{}s", delay));
    StartCoroutine(RetryLoad(rewarded, delay));
}

Coroutine AdService::RetryLoad(bool rewarded, float seconds) {
    // Real time: a stopped or sped-up game clock does not change the SDK's back-off.
    co_await WaitForSecondsRealtime{seconds};
    if (rewarded)
        LoadRewardedAd();
    else
        LoadInterstitial();
}

void AdService::OnRewardedHidden() {
    LoadRewardedAd();
    // If the reward came before the hidden notice, nothing is pending and no wait begins. The test
    // for a negative time keeps a repeated notice from extending the wait.
    if (m_isRewarded && m_hiddenAt < 0.0) m_hiddenAt = Time::unscaledTimeAsDouble();
}

void AdService::OnRewardedDisplayFailed() {
    LoadRewardedAd();
    if (!m_isRewarded) return;
    // Same order as in Update: take the callback, clear the request, then call. The caller hears
    // false here, and onClosed is dropped without being called.
    auto cb = std::move(m_isRewarded);
    ClearPending();
    cb(false);
}

void AdService::OnRewardReceived() {
    timeCounterForInterstitial = 0.f;
    Journal("rewarded_reward", "counter_reset");
    // A duplicate or late reward finds nothing pending: the callback runs at most once.
    if (!m_isRewarded) return;
    auto cb = std::move(m_isRewarded);
    ClearPending();
    cb(true);
}

void AdService::ClearPending() {
    m_isRewarded = nullptr;
    m_onClosed = nullptr;
    // A negative time means not hidden yet; Update and OnRewardedHidden both test for it.
    m_hiddenAt = -1.0;
}

// ---- interstitial

void AdService::LoadInterstitial() {
    if (!enable || interstitialAdUnitId.empty()) return;
    Services::Ads().LoadInterstitial(interstitialAdUnitId);
}

void AdService::OnInterstitialDisplayed() {
    // The flag is used up by the first displayed notice, so a repeated one reports no second
    // watch.
    if (!interstitialShown) return;
    interstitialShown = false;
    AnalyticsService::VideoAdsWatched("interstitial", "gameover", "watched");
}

bool AdService::IsInterstitialAvailable() const {
    return enable && !interstitialAdUnitId.empty() && Services::Ads().IsInterstitialReady(interstitialAdUnitId);
}

void AdService::CheckToShowInterstitialAd() {
    if (StoreManager::isRemoveAd) {
        Journal("interstitial_check", "ads_removed");
        return;
    }
    // Strictly more than 30 s: exactly 30.0 does not pass.
    if (IsInterstitialAvailable() && timeCounterForInterstitial > kInterstitialPacingSeconds) {
        ShowInterstitialAd();
        return;
    }
    // Reached when either condition failed: an ad that is ready after 30.0 s is logged as
    // "too_soon", a missing one as "not_ready", whatever the counter says.
    Journal("interstitial_check", IsInterstitialAvailable() ? "too_soon" : "not_ready");
    AnalyticsService::VideoAdsAvailable("interstitial", "gameover", "not_available");
}

bool AdService::IsInterstitialRemovalOwned() {
    return StoreManager::IsPurchased(Application::identifier + kRemoveInterstitialSuffix);
}

// Checks ownership, the id and readiness again, but not the pacing; a caller that wants the 30 s
// gap goes through CheckToShowInterstitialAd.
void AdService::ShowInterstitialAd() {
    if (!enable) return;
    if (IsInterstitialRemovalOwned() || interstitialAdUnitId.empty() || StoreManager::IsPurchasedRemoveAd() ||
        !Services::Ads().IsInterstitialReady(interstitialAdUnitId)) {
        Journal("interstitial_check", "removed_or_not_ready");
        AnalyticsService::VideoAdsAvailable("interstitial", "gameover", "not_available");
        return;
    }
    // Set before the SDK call, because OnInterstitialDisplayed ignores a notice that finds it
    // false.
    interstitialShown = true;
    ++interstitialsShown;
    AnalyticsService::VideoAdsAvailable("interstitial", "gameover", "success");
    // Written before the reset below, so the entry holds the time since the last ad; ShowVideoAd
    // journals after its reset and records 0.
    Journal("interstitial_check", "shown");
    timeCounterForInterstitial = 0.f;
    AnalyticsService::VideoAdsStarted("interstitial", "gameover", "start");
    Services::Ads().ShowInterstitial(interstitialAdUnitId, "gameover");
}

// ---- banner (no banner id is configured, so these return at once)

void AdService::ShowBanner() {
    AdService* s = Instance();
    // Owners of the removal product get no banner either, which matches
    // CheckToRemoveInterstitialAd hiding one already up.
    if (!s || !s->enable || s->bannerAdUnitId.empty() || IsInterstitialRemovalOwned()) return;
    s->bannerShowing = true;
    Services::Ads().ShowBanner(s->bannerAdUnitId);
    AnalyticsService::ReportToFacebook("banner_shown");
}

void AdService::HideBanner() {
    AdService* s = Instance();
    if (!s || !s->enable || s->bannerAdUnitId.empty()) return;
    s->bannerShowing = false;
    Services::Ads().HideBanner(s->bannerAdUnitId);
}

void AdService::CheckToRemoveInterstitialAd() {
    if (IsInterstitialRemovalOwned()) HideBanner();
}

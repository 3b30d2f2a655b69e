#include "game/services/AdService.h"

#include <algorithm>
#include <cmath>

#include "game/services/AnalyticsService.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Services.h"

void AdService::Awake() {
    if (!s_instance) s_instance = Ref<AdService>(this);
}

void AdService::OnEnable() {
    if (Instance() != this) return;  // the copy built by a reload goes with its object
    AdMediation& ads = Services::Ads();
    Listen(ads.OnSdkInitializedEvent, [this] { OnSdkInitialized(); });
    Listen(ads.Rewarded.OnAdLoadedEvent, [this](const std::string& id, const AdInfo&) { OnRewardedLoaded(id); });
    Listen(ads.Rewarded.OnAdLoadFailedEvent, [this](const std::string& id, const AdError&) { OnRewardedLoadFailed(id); });
    Listen(ads.Rewarded.OnAdHiddenEvent, [this](const std::string& id, const AdInfo&) { OnRewardedHidden(id); });
    Listen(ads.Rewarded.OnAdDisplayFailedEvent,
           [this](const std::string& id, const AdError&, const AdInfo&) { OnRewardedDisplayFailed(id); });
    Listen(ads.Rewarded.OnAdReceivedRewardEvent,
           [this](const std::string& id, const AdReward&, const AdInfo&) { OnRewardReceived(id); });
}

void AdService::Start() {
    if (Instance() == this) Init();
}

void AdService::Init() {
    if (!enable) return;
    const AdsConfig& cfg = Services::config().ads;
    rewardedAdUnitId = cfg.rewardedAdUnitId;
    AdMediation& ads = Services::Ads();
    ads.SetSdkKey(cfg.sdkKey);
    ads.InitializeSdk();
    ads.SetMuted(true);
}

void AdService::OnSdkInitialized() {
    AnalyticsService::Technical("max_sdk_loaded");
    timeCounterForInterstitial = 0.f;
    LoadRewardedAd();
}

void AdService::Update() {
    timeCounterForInterstitial += Time::deltaTime();
    if (m_isRewarded && m_hiddenAt >= 0.0 && Time::unscaledTimeAsDouble() - m_hiddenAt >= kRewardGraceSeconds) {
        // Hidden and no reward came: the player closed it early.
        auto closed = std::move(m_onClosed);
        ClearPending();
        if (closed) closed();
    }
}

bool AdService::IsVideoAvailable() {
    AdService* s = Instance();
    return s && s->enable && !s->rewardedAdUnitId.empty() && Services::Ads().IsRewardedAdReady(s->rewardedAdUnitId);
}

void AdService::ShowVideoAd(std::function<void(bool)> isRewarded, std::function<void()> onClosed) {
    if (!IsVideoAvailable()) return;
    m_isRewarded = std::move(isRewarded);
    m_onClosed = std::move(onClosed);
    m_hiddenAt = -1.0;
    timeCounterForInterstitial = 0.f;
    Services::Ads().ShowRewardedAd(rewardedAdUnitId);
}

void AdService::LoadRewardedAd() {
    if (!enable || rewardedAdUnitId.empty()) return;
    Services::Ads().LoadRewardedAd(rewardedAdUnitId);
}

void AdService::OnRewardedLoaded(const std::string& id) {
    if (id == rewardedAdUnitId) rewardRetryAttempt = 0;
}

void AdService::OnRewardedLoadFailed(const std::string& id) {
    if (id != rewardedAdUnitId) return;
    ++rewardRetryAttempt;
    StartCoroutine(RetryLoad(std::pow(2.f, static_cast<float>(std::min(6, rewardRetryAttempt)))));
}

Coroutine AdService::RetryLoad(float seconds) {
    co_await WaitForSeconds{seconds};
    LoadRewardedAd();
}

void AdService::OnRewardedHidden(const std::string& id) {
    if (id != rewardedAdUnitId) return;
    LoadRewardedAd();
    if (m_isRewarded && m_hiddenAt < 0.0) m_hiddenAt = Time::unscaledTimeAsDouble();
}

void AdService::OnRewardedDisplayFailed(const std::string& id) {
    if (id != rewardedAdUnitId) return;
    LoadRewardedAd();
    if (!m_isRewarded) return;
    auto cb = std::move(m_isRewarded);
    ClearPending();
    cb(false);
}

void AdService::OnRewardReceived(const std::string& id) {
    if (id != rewardedAdUnitId) return;
    timeCounterForInterstitial = 0.f;
    // A duplicate or late reward finds nothing pending: the callback runs at most once.
    if (!m_isRewarded) return;
    auto cb = std::move(m_isRewarded);
    ClearPending();
    cb(true);
}

void AdService::ClearPending() {
    m_isRewarded = nullptr;
    m_onClosed = nullptr;
    m_hiddenAt = -1.0;
}

#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"

struct AdInfo;
struct AdError;
struct AdReward;

// The game's one gateway to the ad-mediation SDK. This holds its rewarded
// side: one rewarded video kept loaded (reloaded after every show, failed
// loads retried after 2, 4, 8, 16, 32, then 64 s), shown on request with the
// outcome reported to the caller. It lives on an object kept across loads.
class AdService : public Component {
public:
    static AdService* Instance() { return s_instance.get(); }

    bool enable = true;
    std::string rewardedAdUnitId;
    int rewardRetryAttempt = 0;
    // Game time since the last full-screen ad; survives scene reloads.
    static inline float timeCounterForInterstitial = 0.f;

    // A video that ends with no reward counts as closed once this much real
    // time has passed after it was hidden (a reward may arrive just after).
    static constexpr float kRewardGraceSeconds = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Sets the SDK up (again after the store is ready); nothing when disabled.
    void Init();
    // enable, a rewarded id and a rewarded ad ready.
    static bool IsVideoAvailable();
    // Shows the rewarded video: isRewarded(true) when the reward is earned,
    // isRewarded(false) when the video failed to display; nothing at all when
    // no video is ready. A video closed without the reward calls neither;
    // onClosed (when given) learns of it from the network's hidden notice.
    void ShowVideoAd(std::function<void(bool)> isRewarded, std::function<void()> onClosed = {});
    void LoadRewardedAd();
    bool isRewardPending() const { return static_cast<bool>(m_isRewarded); }

private:
    void OnSdkInitialized();
    void OnRewardedLoaded(const std::string& id);
    void OnRewardedLoadFailed(const std::string& id);
    void OnRewardedHidden(const std::string& id);
    void OnRewardedDisplayFailed(const std::string& id);
    void OnRewardReceived(const std::string& id);
    Coroutine RetryLoad(float seconds);
    void ClearPending();

    static inline Ref<AdService> s_instance;
    std::function<void(bool)> m_isRewarded;
    std::function<void()> m_onClosed;
    double m_hiddenAt = -1.0;  // real time of the pending video's hidden notice
    bool m_listening = false;
};

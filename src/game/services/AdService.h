#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"

class Text;

// The game's one gateway to the ad-mediation SDK: one interstitial and one
// rewarded video kept loaded (reloaded after every show, failed loads retried
// after 2, 4, 8, 16, 32, then 64 s), rewarded videos shown on request with
// the outcome reported to the caller, interstitials only on leaving the
// result screen and only after more than 30 s of game time since the last
// full-screen ad, none at all for players who bought ad removal. It lives on
// an object kept across loads; the copy each reload builds stays idle.
// Every pacing decision and retry also goes to ads.jsonl in the data folder.
class AdService : public Component {
public:
    static constexpr const char* kJournal = "ads.jsonl";
    static constexpr float kInterstitialPacingSeconds = 30.f;
    static constexpr const char* kRemoveInterstitialSuffix = ".removingintersitial";

    static AdService* Instance() { return s_instance.get(); }

    bool enable = true;
    bool debug = false;
    Ref<GameObject> debugCanvas;
    Ref<Text> debugText;
    // Set when this service asked for an interstitial; cleared when it is
    // displayed and at every scene start.
    bool interstitialShown = false;
    std::string interstitialAdUnitId, rewardedAdUnitId, bannerAdUnitId;
    int interstitialRetryAttempt = 0;
    int rewardRetryAttempt = 0;
    bool bannerShowing = false;
    // Full-screen ads this run asked the SDK to show (the run report's).
    static inline int interstitialsShown = 0, rewardedShown = 0;
    // Game time (scaled) since the last full-screen ad; survives scene reloads.
    static inline float timeCounterForInterstitial = 0.f;

    // A video that ends with no reward counts as closed once this much real
    // time has passed after it was hidden (a reward may arrive just after).
    static constexpr float kRewardGraceSeconds = 0.5f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Sets the SDK up once per run; the store's second call finds it done.
    void Init();
    bool initialised() const { return m_initGeneration >= 0; }
    // enable, a rewarded id and a rewarded ad ready.
    static bool IsVideoAvailable();
    // Shows the rewarded video: isRewarded(true) when the reward is earned,
    // isRewarded(false) when the video failed to display; nothing at all when
    // no video is ready. A video closed without the reward calls neither;
    // onClosed (when given) learns of it from the network's hidden notice.
    void ShowVideoAd(std::function<void(bool)> isRewarded, std::function<void()> onClosed = {});
    bool isRewardPending() const { return static_cast<bool>(m_isRewarded); }

    bool IsInterstitialAvailable() const;
    // Next and Retry of the result screen: an interstitial when paced and ready.
    void CheckToShowInterstitialAd();
    void ShowInterstitialAd();

    static void ShowBanner();
    static void HideBanner();
    // Hides the banner for owners of the interstitial-removal product.
    static void CheckToRemoveInterstitialAd();
    static bool IsInterstitialRemovalOwned();

    void LoadInterstitial();
    void LoadRewardedAd();
    // 2^min(6, attempt) seconds.
    static float RetryDelay(int attempt);

private:
    void Register();
    void OnSdkInitialized();
    // Counts the failure of that kind and loads again after its back-off.
    void OnLoadFailed(bool rewarded);
    void OnInterstitialDisplayed();
    void OnRewardedHidden();
    void OnRewardedDisplayFailed();
    void OnRewardReceived();
    Coroutine RetryLoad(bool rewarded, float seconds);
    void ClearPending();
    static void Journal(const std::string& name, const std::string& result);

    static inline Ref<AdService> s_instance;
    std::function<void(bool)> m_isRewarded;
    std::function<void()> m_onClosed;
    double m_hiddenAt = -1.0;  // real time of the pending video's hidden notice
    int m_initGeneration = -1;  // the services' install the SDK was set up on
};

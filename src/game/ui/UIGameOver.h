#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Sprite.h"

class Button;
class CoinEffect;
class Image;
class RectTransform;
class Text;
class UIBurst;
class UIUnlockPopup;

// The result screen: the win panel (stars, the coin reward, progress toward
// the next unit type and its unlock every third win, Next and the video that
// triples the coins) or the fail panel (Retry, and Skip by video). Every way
// on reloads the scene with the right level.
class UIGameOver : public Component {
public:
    static constexpr const char* KEY_PROGRESS = "key_progress";
    static constexpr int kWinCoins = 100;
    static constexpr int kTripleCoins = 300;
    static constexpr float kProgressStep = 0.34f;
    static constexpr int kProgressUnits = 8;  // deploy buttons 0..7 unlock by progress
    static constexpr const char* kCoinText = "+100";
    static constexpr const char* kTripleCoinText = "+300";
    static constexpr const char* kNextBeforeVideo = "Lose It";
    static constexpr const char* kNextAfterVideo = "Continue";

    Ref<GameObject> inputBlockPanel;
    Ref<GameObject> win, fail;
    Ref<GameObject> unitUnlockHolder;
    std::vector<Ref<GameObject>> stars;
    // The sparkle of each star as it lands (same order as stars).
    std::vector<Ref<UIBurst>> starBursts;
    Ref<Button> nextButton;
    Ref<Text> nextButtonText;
    Ref<Button> tripleRewardAdButton;
    Ref<RectTransform> coinRewardRect;
    Ref<GameObject> progress;
    Ref<Image> progressFill;
    Ref<Text> progressText;
    Ref<Image> unlockableImage, unlockableFillImage;
    Ref<GameObject> newUnitText;
    Ref<Text> newUnitNameText;
    Ref<Text> earnCoinText;
    Ref<CoinEffect> coinEffect;
    Ref<Button> skipLevelButton, retryLevelButton;
    int star = 0;
    bool unlockableUnits = false;
    bool isToWaitForReward = false;
    int nextItemIndex = 0;
    SpritePtr nextUnitImage;
    std::string nextUnitName;
    bool skipUnlockShow = false;
    bool isToGiveTrippleCoin = false;
    // Play the new unit's preview for 2 s, then present it in the unlock popup.
    bool isToShowUnlockAnimationWindow = false;
    Ref<UIUnlockPopup> unlockPopup;
    static constexpr const char* kUnlockDetails = "Congratulation!\nYou've unlocked a new unit!";
    static constexpr const char* kUnlockButton = "Great";
    bool m_IsButtonPressed = false;
    // The rewarded videos, through the game's ad service (the scene wires it;
    // without it no video is ever available).
    struct VideoAds {
        std::function<bool()> available;
        std::function<void(std::function<void(bool)> isRewarded, std::function<void()> onClosed)> show;
    };
    VideoAds videoAds;
    // The pictures of the unit types that unlock by progress, by deploy-button index.
    std::function<SpritePtr(int)> unitPicture;

    void OnEnable() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    void ShowWinPanel();
    void ShowFailPanel();
    void IncreaseProgress();
    void AddTripleCoinReward();

    void VideoRewardButtonAction();
    void NextButtonAction();
    void RetryButtonAction();
    void SkipLevelButtonAction();

    // "34%": the progress in percent, shortest form, never above 100.
    static std::string ProgressText(float progress);
    bool coinsPaid() const { return m_coinsPaid; }
    // Whether this result has a way on a tap can take now.
    bool HasWayOn() const;

private:
    Coroutine ShowNextLater();
    Coroutine StarRoutine();
    Coroutine FillRoutine(float current, float target);
    Coroutine UnlockRoutine(float current, float target);
    Coroutine WinExit();
    Coroutine Payout();
    Coroutine RetryExit();
    // A rewarded video for this opening of the screen: onReward runs at most
    // once, and never after the screen closed or the scene reloaded.
    void RequestVideo(std::function<void()> onReward);
    void ReleaseLock() { m_IsButtonPressed = false; }
    void VideoUnavailable(const std::string& placement);
    // Level finish for analytics: the result, seconds since Play, level progress.
    static void LogLevelFinishAnalytics(const std::string& levelResult);
    static void CheckToShowInterstitialAd();
    static void Reload();

    bool m_coinsPaid = false;
    bool m_leaving = false;
    int m_opening = 0;
    CoroutineId m_nextRoutine = 0;
};

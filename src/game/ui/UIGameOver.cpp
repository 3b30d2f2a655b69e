/*
 * Runs the result screen from its opening to the reload of the gameplay scene. OnEnable picks the
 * win or the fail panel by the battle's outcome; a win also plays the stars and moves the stored
 * progress towards the next unit. Next pays the coins before reloading, Retry only waits, and Skip
 * needs a rewarded video. Three fields guard this: m_IsButtonPressed refuses further taps until
 * the lock is released, m_leaving marks an exit that has begun, and m_opening ties a video's
 * callbacks to the opening that asked for it.
 */
#include "game/ui/UIGameOver.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "game/flow/Navigation.h"
#include "game/flow/Wait.h"
#include "game/flow/GameController.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/services/RateService.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/shop/StoreManager.h"
#include "game/shop/UIUnlockPopup.h"
#include "game/shop/VideoController.h"
#include "game/ui/CoinEffect.h"
#include "game/ui/UIBurst.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/PersistentStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITween.h"

namespace {
// These lookups go through the registry on each call and give null when a link is missing, so
// callers test the result.
Controller* Registry() { return Controller::self(); }
DeployController* Deploy() { return Registry() ? Registry()->deployController() : nullptr; }
LevelController* Levels() { return Registry() ? Registry()->levelController() : nullptr; }
UIController* Ui() { return Registry() ? Registry()->uiController() : nullptr; }
// Without a battle controller the result counts as a loss.
bool PlayerWon() {
    BattleController* b = Registry() ? Registry()->battleController() : nullptr;
    return b && b->playerVictoryStatus;
}
// Counts the survivors for the star rating; destroyed views and dead units are left out.
int LivingPlayers() {
    PlayerController* pc = Registry() ? Registry()->playerController() : nullptr;
    if (!pc) return 0;
    return static_cast<int>(std::count_if(pc->selfPlayers.begin(), pc->selfPlayers.end(),
                                          [](const Ref<PlayerView>& v) { return v && !v->isDead; }));
}
void SetActive(const Ref<GameObject>& g, bool v) {
    if (g) g->SetActive(v);
}
template <class T>
void SetActive(const Ref<T>& c, bool v) {
    if (c) c->gameObject().SetActive(v);
}
}  // namespace

void UIGameOver::OnEnable() {
    if (tripleRewardAdButton) Listen(tripleRewardAdButton->onClick, [this] { VideoRewardButtonAction(); });
    if (nextButton) Listen(nextButton->onClick, [this] { NextButtonAction(); });
    if (skipLevelButton) Listen(skipLevelButton->onClick, [this] { SkipLevelButtonAction(); });
    if (retryLevelButton) Listen(retryLevelButton->onClick, [this] { RetryButtonAction(); });
    // Makes rewards still pending from an earlier opening stale before this one shows anything.
    ++m_opening;
    SetActive(win, false);
    SetActive(fail, false);
    if (PlayerWon())
        ShowWinPanel();
    else
        ShowFailPanel();
    if (RateService* rate = RateService::Instance(); rate && rate->IsToShowDailyRating()) rate->ShowRatingPopUp();
    // Cleared in time for a win's UnlockRoutine, which tests it only after waiting at least a
    // frame.
    skipUnlockShow = false;
    SetActive(inputBlockPanel, false);
}

// Coming back to the game (a video closed without a word, a call ended) frees the buttons.
void UIGameOver::OnApplicationFocus(bool) {
    if (!m_leaving) ReleaseLock();
}
void UIGameOver::OnApplicationPause(bool) {
    if (!m_leaving) ReleaseLock();
}

void UIGameOver::ShowWinPanel() {
    SetActive(win, true);
    GlobalData::SetIsToGiveRewardUnit(false);
    SetActive(coinRewardRect, true);
    SetActive(tripleRewardAdButton, true);
    // The handle is kept so that AddTripleCoinReward can cancel the delay.
    m_nextRoutine = StartCoroutine(ShowNextLater());

    // The next unit type: the first locked deploy button among the first eight.
    // With every unit owned there is none (the first button is not "next").
    DeployController* deploy = Deploy();
    const int index = deploy ? deploy->GetLastLockedDeployButtonIndex() : -1;
    unlockableUnits = deploy && index >= 0 && index < kProgressUnits && deploy->IsLocked(index);
    SetActive(progress, true);
    SetActive(newUnitText, false);
    if (unlockableUnits) {
        DeployButtonView* next = deploy->button(index);
        nextItemIndex = next ? next->index : index;
        nextUnitName = next ? next->unitDisplayName : std::string();
        nextUnitImage = unitPicture ? unitPicture(nextItemIndex) : nullptr;
        // The deploy button's own sprite stands in when unitPicture is unset or has no picture.
        if (!nextUnitImage && next && next->image) nextUnitImage = next->image->sprite;
        for (const Ref<Image>& img : {unlockableImage, unlockableFillImage})
            if (img && nextUnitImage) img->sprite = nextUnitImage;
        if (newUnitNameText) newUnitNameText->text = nextUnitName;
        SetActive(unitUnlockHolder, true);
        IncreaseProgress();
    } else {
        SetActive(unitUnlockHolder, false);
    }
    // Each win starts with the plain reward; only a watched video sets this again before the
    // payout.
    isToGiveTrippleCoin = false;
    if (earnCoinText) earnCoinText->text = kCoinText;
    if (nextButtonText) nextButtonText->text = kNextBeforeVideo;
    StartCoroutine(StarRoutine());
    VibrationManager::HapticSuccess();
    SoundManager::Play("win");
    isToWaitForReward = false;
}

// Holds Next back for a while; a watched video ends the wait early.
Coroutine UIGameOver::ShowNextLater() {
    SetActive(nextButton, false);
    co_await Wait::three;
    SetActive(nextButton, true);
}

// Plays the stars one after another, each growing to 1.5 and shrinking back before its sound. The
// rating is taken once at the start, and is 1 without a level controller. A rating above the
// number of star objects is cut off by the loop.
Coroutine UIGameOver::StarRoutine() {
    LevelController* lc = Levels();
    star = lc ? lc->CalculateLevelStar(LivingPlayers()) : 1;
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    for (int i = 0; i < star && i < static_cast<int>(stars.size()); ++i) {
        GameObject* s = stars[static_cast<size_t>(i)].get();
        if (!s) continue;
        tweens.Scale(s->transform(), 1.5f, 0.2f).SetEase(Ease::Linear);
        co_await Wait::pointTwo;
        // The star may be destroyed during the wait, and s is a raw pointer, so the Ref is tested
        // again before s is used.
        if (!stars[static_cast<size_t>(i)]) co_return;
        if (i < static_cast<int>(starBursts.size()) && starBursts[static_cast<size_t>(i)])
            starBursts[static_cast<size_t>(i)]->Play();
        tweens.Scale(s->transform(), 1.f, 0.2f).SetEase(Ease::Linear);
        co_await Wait::pointTwo;
        SoundManager::Play("point");
        co_await Wait::pointTwo;
    }
}

void UIGameOver::ShowFailPanel() {
    SoundManager::Play("lose");
    VibrationManager::HapticFail();
    SetActive(fail, true);
    SetActive(skipLevelButton, true);
    SetActive(retryLevelButton, true);
}

// Capped at 100% and rounded to a whole number: 0.3 gives "30%", 0.125 gives "13%" and 1.2 gives
// "100%".
std::string UIGameOver::ProgressText(float p) {
    return fmt::format("{:g}%", std::round(std::min(p, 1.f) * 100.f));
}

// Adds one step to the stored progress and animates it. The new value is stored without waiting
// for the animation, so leaving early does not lose the step. Reaching 1 starts the unlock and
// stores 0, dropping any surplus: with a step of 0.25, 0.8 would become 1.05 and be stored as 0.
void UIGameOver::IncreaseProgress() {
    const float current = Prefs::GetFloatWithin(KEY_PROGRESS, 0.f, 0.f, 1.f, 0.f);
    float target = current + kProgressStep;
    if (target >= 1.f) {
        // Gets the full target before the variable is zeroed, so the bar fills to the end instead
        // of falling back.
        StartCoroutine(UnlockRoutine(current, target));
        target = 0.f;
    } else {
        StartCoroutine(FillRoutine(current, target));
    }
    Prefs::SetFloat(KEY_PROGRESS, target);
}

// Sets both pictures to the old value first, then tweens them to the new one; the text changes in
// one go a frame later. Targets above 1 are clamped.
Coroutine UIGameOver::FillRoutine(float current, float target) {
    for (const Ref<Image>& img : {unlockableFillImage, progressFill})
        if (img) img->SetFillAmount(current);
    // The picture fills up and the bar with it, so the step is seen.
    if (unlockableFillImage) UITween::Fill(*unlockableFillImage, std::min(target, 1.f), 1.f);
    if (progressFill) UITween::Fill(*progressFill, std::min(target, 1.f), 1.f);
    co_await NextFrame{};
    if (progressText) progressText->text = ProgressText(target);
}

Coroutine UIGameOver::UnlockRoutine(float current, float target) {
    DeployController* deploy = Deploy();
    // The button is chosen before the animation and the same index is unlocked after it. With
    // nothing left to unlock, the routine ends before any fill is shown.
    const int i = deploy ? deploy->GetLastLockedDeployButtonIndex() : -1;
    if (i < 0 || !deploy->IsLocked(i)) co_return;
    co_await FillRoutine(current, target);
    deploy->UnlockDeployButton(i);
    // For a skipped level the unit is unlocked without the news, as the screen is already being
    // left.
    if (skipUnlockShow) co_return;
    co_await Wait::one;  // the full bar is seen before it turns into the news
    SetActive(progress, false);
    SetActive(newUnitText, true);
    if (newUnitText) {
        Transform& t = newUnitText->transform();
        t.SetLocalScale(Vector3(0.2f, 0.2f, 1.f));
        TweenSystem::Of(gameObject()).Scale(t, 1.f, 0.4f).SetEase(Ease::OutBack);
    }
    VibrationManager::HapticSuccess();
    if (!isToShowUnlockAnimationWindow) co_return;
    Controller* c = Registry();
    if (VideoController* video = c ? c->videoController() : nullptr) video->ShowUnlockAnimation(nextItemIndex + 1);  // by item number
    co_await Wait::two;
    if (UIUnlockPopup* popup = unlockPopup.get())
        popup->Open(nextUnitName, kUnlockDetails, kUnlockButton, nextUnitImage, [](bool) {}, [](bool) {});
}

// Pays nothing itself: it sets the flag that Payout reads when it chooses the amount. Next appears
// at once, so the routine that would show it later is stopped.
void UIGameOver::AddTripleCoinReward() {
    if (earnCoinText) earnCoinText->text = kTripleCoinText;
    if (nextButtonText) nextButtonText->text = kNextAfterVideo;
    SetActive(tripleRewardAdButton, false);
    StopCoroutine(m_nextRoutine);
    SetActive(nextButton, true);
    isToGiveTrippleCoin = true;
    if (coinRewardRect) {
        Transform& t = coinRewardRect->transform();
        t.SetLocalScale(Vector3(1.4f, 1.4f, 1.f));
        TweenSystem::Of(gameObject()).Scale(t, 1.f, 0.35f).SetEase(Ease::OutBack);
    }
}

// Runs onReward at most once, and only while this screen is alive, active, on the same opening and
// not leaving. Handlers passed in may therefore use their Ref without testing it. Both callbacks
// hold a Ref instead of this, since the video can outlast the screen.
void UIGameOver::RequestVideo(std::function<void()> onReward) {
    Ref<UIGameOver> self(this);
    const int opening = m_opening;
    // One reward per request and per opening: a second, late or stale
    // callback finds the request spent, the screen gone or a new result.
    auto spent = std::make_shared<bool>(false);
    if (!videoAds.show) return;
    videoAds.show(
        [self, opening, spent, onReward](bool) {
            UIGameOver* s = self.get();
            if (*spent || !s || s->m_opening != opening || s->m_leaving || !s->isActiveAndEnabled()) return;
            *spent = true;
            // The request is marked spent before this call, so a reward reported again from inside
            // it is refused.
            onReward();
        },
        [self] {
            // Closed with or without the reward: the buttons work again.
            if (UIGameOver* s = self.get(); s && !s->m_leaving) s->ReleaseLock();
        });
}

// No video to offer: reported, the player told, the buttons freed once the notice closes.
void UIGameOver::VideoUnavailable(const std::string& placement) {
    AnalyticsService::VideoAdsAvailable("rewarded", placement, "not_available");
    Ref<UIGameOver> self(this);
    // Without a UI controller there is no notice to wait for, so the buttons are freed at once.
    if (UIController* ui = Ui())
        ui->OpenPopupUponUnavailableAds([self](bool) {
            if (self) self->ReleaseLock();
        });
    else
        ReleaseLock();
}

// Offers the triple reward once per result: after it is granted, isToGiveTrippleCoin turns further
// taps away.
void UIGameOver::VideoRewardButtonAction() {
    if (m_IsButtonPressed || m_leaving || isToGiveTrippleCoin) return;
    m_IsButtonPressed = true;
    const std::string placement = "get_bonus_coin";
    Ref<UIGameOver> self(this);
    if (videoAds.available && videoAds.available()) {
        AnalyticsService::VideoAdsAvailable("rewarded", placement, "success");
        AnalyticsService::VideoAdsStarted("rewarded", placement, "start");
        RequestVideo([self, placement] {
            UIGameOver* s = self.get();
            s->AddTripleCoinReward();
            AnalyticsService::VideoAdsWatched("rewarded", placement, "watched");
            // Next must work as soon as the reward is in, without waiting for the video's close
            // callback.
            s->ReleaseLock();
        });
        return;
    }
    VideoUnavailable(placement);
}

void UIGameOver::NextButtonAction() {
    if (m_IsButtonPressed || m_leaving) return;
    m_IsButtonPressed = true;
    if (isToWaitForReward) return;
    // From here on the focus and pause handlers and the video's close callback leave the lock
    // alone, so an interstitial that takes the focus cannot bring the buttons back during the
    // exit.
    m_leaving = true;
    SetActive(inputBlockPanel, true);
    SoundManager::PlayButtonSound();
    VibrationManager::HapticLight();
    LogLevelFinishAnalytics("win");
    CheckToShowInterstitialAd();
    if (LevelController* lc = Levels()) lc->CheckUnlockLevel(false, PlayerWon());
    isToWaitForReward = true;
    StartCoroutine(WinExit());
}

// The reload waits for the whole payout, so the coins are granted and the counter refreshed before
// the scene goes.
Coroutine UIGameOver::WinExit() {
    co_await Payout();
    co_await Wait::pointOne;
    Reload();
}

Coroutine UIGameOver::Payout() {
    if (coinEffect) coinEffect->gameObject().SetActive(true);
    SoundManager::Play("coin");
    // The coins of a result are paid once, whatever the taps.
    if (!m_coinsPaid) {
        m_coinsPaid = true;
        // The amount is settled at this moment. A video reward that comes after Next was tapped no
        // longer counts, because RequestVideo refuses it while leaving.
        StoreManager::GiveProduct(StoreManager::DEFAULT_VIRTUAL_CURENCY, isToGiveTrippleCoin ? kTripleCoins : kWinCoins);
    }
    // The counter is refreshed only after the coin effect has had its time.
    co_await Wait::one;
    if (UIController* ui = Ui())
        if (UICommon* common = ui->commonUI.get()) common->UpdateCurrencyMenualy();
    isToWaitForReward = false;
}

// Leaves without coins, progress or a level unlock; the finish is logged as "lose" before the ad
// check and the delayed reload.
void UIGameOver::RetryButtonAction() {
    if (m_IsButtonPressed || m_leaving) return;
    m_IsButtonPressed = true;
    m_leaving = true;
    SetActive(inputBlockPanel, true);
    SoundManager::PlayButtonSound();
    LogLevelFinishAnalytics("lose");
    CheckToShowInterstitialAd();
    StartCoroutine(RetryExit());
}

Coroutine UIGameOver::RetryExit() {
    co_await Wait::one;
    Reload();
}

void UIGameOver::SkipLevelButtonAction() {
    if (m_IsButtonPressed || m_leaving) return;
    m_IsButtonPressed = true;
    const std::string placement = "skip_level";
    Ref<UIGameOver> self(this);
    if (videoAds.available && videoAds.available()) {
        // Sent before the video, whether or not it is then watched.
        LogLevelFinishAnalytics("skip");
        AnalyticsService::VideoAdsAvailable("rewarded", placement, "success");
        AnalyticsService::VideoAdsStarted("rewarded", placement, "start");
        RequestVideo([self, placement] {
            UIGameOver* s = self.get();
            AnalyticsService::VideoAdsWatched("rewarded", placement, "watched");
            // Set only when the reward arrives, not on the tap: a video closed early must leave
            // the screen usable, and its close callback frees the buttons only while this is
            // false.
            s->m_leaving = true;
            SetActive(s->inputBlockPanel, true);
            // Must come before IncreaseProgress, whose unlock routine reads it to leave out the
            // news.
            s->skipUnlockShow = true;
            // A skipped level counts toward the next unit like a win.
            DeployController* deploy = Deploy();
            const int index = deploy ? deploy->GetLastLockedDeployButtonIndex() : -1;
            if (deploy && index >= 0 && index < kProgressUnits && deploy->IsLocked(index)) s->IncreaseProgress();
            if (LevelController* lc = Levels()) lc->CheckUnlockLevel(true, false);
            LevelController::isLevelRetry = false;
            Reload();
        });
        return;
    }
    VideoUnavailable(placement);
}

// Missing controllers are reported as an empty name, zero time or zero progress, so the event is
// sent in any case. Progress is worked out from the number of opponent views held at this moment.
void UIGameOver::LogLevelFinishAnalytics(const std::string& levelResult) {
    LevelController* lc = Levels();
    GameController* gc = Registry() ? Registry()->gameController() : nullptr;
    PlayerController* pc = Registry() ? Registry()->playerController() : nullptr;
    const int opponentsNow = pc ? static_cast<int>(pc->opponentPlayerViews.size()) : 0;
    AnalyticsService::LevelFinish(levelResult, lc ? lc->currentLevelName : std::string(),
                                  gc ? GameController::GetTimeInSecounds(gc->levelTime) : 0,
                                  lc && lc->isPlayingRandomLevel, lc ? lc->CalculateLevelProgress(opponentsNow) : 0);
}

void UIGameOver::CheckToShowInterstitialAd() {
    if (AdService* ads = AdService::Instance()) ads->CheckToShowInterstitialAd();
}

// True while at least one of the four buttons is set and can be pressed; a button that exists but
// is not interactable does not count.
bool UIGameOver::HasWayOn() const {
    auto usable = [](const Ref<Button>& b) { return b && b->IsInteractable(); };
    return usable(nextButton) || usable(retryLevelButton) || usable(skipLevelButton) || usable(tripleRewardAdButton);
}

// The common end of the win, retry and skip exits. Without a Navigation nothing is loaded and the
// result screen stays.
void UIGameOver::Reload() {
    if (Navigation* nav = Navigation::Instance()) nav->LoadScene(Scenes::GamePlay, 0.f);
}

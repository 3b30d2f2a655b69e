#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/Tween.h"

class Button;
class ItemInfo;
class Image;
class UIGameCurrencyBalance;
class RectTransform;

// The bar shared by every phase: the loading cover that hides the scene
// until every start-up step has been reported, the coin balance, the bottom
// panel with the scrolling deploy-button strip, and the gift button.
class UICommon : public Component {
public:
    // The start-up steps the cover waits for, in the order of the flags.
    enum Step { Environment, Level, Players, Walls, Castle, Map, StepCount };
    static constexpr const char* kStepEvents[StepCount] = {"OnEnvironmentIsLoaded", "OnLevelIsLoaded",
                                                          "OnPlayersDoneLoaded",   "OnWallsDoneLoaded",
                                                          "OnCastleSpawn",         "OnEnvironmentMapSpawned"};
    // A cover still up this long after the scene started says what it waits for and lifts.
    static constexpr float kCoverTimeout = 10.f;
    static constexpr float kBottomDownY = -250.f;

    Ref<Image> m_FadeImage;
    Ref<RectTransform> buttomRect;
    Ref<RectTransform> deployButtonsHolderRect;
    Ref<UIGameCurrencyBalance> gameCurrencyBalance;
    Ref<Button> giftScrollButton;
    Ref<Image> giftButtonBgImage;
    Tween scrollButtonTweener;
    bool isInDrawScreen = false;
    bool isEnvDoneLoading = false;
    bool isLevelDoneLoading = false;
    bool isPlayersDoneLoading = false;
    bool isWallsDoneLoading = false;
    bool isCastleDoneLoading = false;
    bool isMapDoneLoading = false;
    // How far the bottom panel slides down (its own height, so nothing peeks).
    float bottomDownY = kBottomDownY;

    bool IsInDrawScreen() const { return isInDrawScreen; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void FadeFG(float alpha);
    void UpdateCurrencyMenualy();
    // A character just bought or unlocked in the shop: its deploy button is
    // marked new, scrolled to and selected.
    void NotificationWork(ItemInfo* itemInfo);
    void AnimateButtomRect(bool goUp, float time);
    void ToggleBottomSelectionPanel(bool isShow, float) { AnimateButtomRect(isShow, 0.5f); }
    void Scroll(int index, std::function<void(bool)> isDone);
    // The strip's x that brings button `index` near the left edge, for
    // buttons `pitch` apart (100 in the layout the numbers were made for).
    static float ScrollX(int index, float pitch = 100.f) {
        return index <= 3 ? 0.f : 250.f - pitch * static_cast<float>(index);
    }
    void ShowGiftButton(bool status);
    void GiftButtonAction();
    // Shows (status true) or hides the captions of the locked deploy buttons
    // that tell at which level each unlocks.
    void SetTexts(bool status);
    // Button i's caption: "Level 3i" for buttons 1 to 7 not unlocked yet
    // while the shop still has something to buy; empty otherwise.
    static std::string UnlockCaption(int index, int lastUnlockedIndex, bool allItemsPurchased);
    // The deploy button the gift grants.
    static constexpr int kGiftButtonIndex = 12;

    bool coverLifted() const { return m_coverLifted; }
    // The start-up steps not reported yet, by event name.
    std::vector<std::string> MissingSteps() const;

private:
    void StepDone(Step s);
    bool* Flag(Step s);
    void CheckLoaded();
    void LiftCover();
    void OnMenuOpen();
    void OnPreGameOpen();
    void OnGameOpen();
    void OnGameOverOpen();

    float m_coverClock = 0.f;
    bool m_coverLifting = false;
    bool m_coverLifted = false;
    bool m_timedOut = false;
};

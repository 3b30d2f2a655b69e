#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class DeployButtonView;
class DrawController;
class RectTransform;

// Owns the bar of deploy buttons: which unit types are locked, unlocking the
// progress types (buttons 0-7), the selection highlight and the extra-ink
// offer (a rewarded video adds 3 ink, once per drawing stage).
class DeployController : public Component {
public:
    static constexpr int AD_REWARD_INK_AMOUNT = 3;
    static constexpr int kProgressUnitCount = 8;
    static constexpr const char* OUT_OF_INK_TITLE = "Out of Ink!";
    static constexpr const char* OUT_OF_INK_DETAILS = "Add 3 more units by watching a video ad!";
    static constexpr const char* NO_VIDEO_TITLE = "Warning!";
    static constexpr const char* NO_VIDEO_DETAILS = "No video ads are available!";

    std::vector<Ref<DeployButtonView>> deployButtons;  // in UnitType order
    Ref<DeployButtonView> selectedButton;
    Ref<DeployButtonView> currentDeployButton;
    Ref<DrawController> drawController;
    bool alreadyWatchedAd = false;
    // The drawing stage's budgets are set; drawing and the offer wait for it.
    bool isDrawingReady = false;
    // The bar of buttons; it serves the menu and the drawing stage, not the battle.
    Ref<GameObject> deployBar;
    // The scrolling strip of buttons inside the bar, and its measures (canvas units).
    Ref<RectTransform> deployStrip;
    float barButtonWidth = 170.f, barSpacing = 28.f, barPadding = 28.f;

    // The ownership key of a button: "item_" + (index + 1).
    static std::string ItemId(int deployButtonIndex);

    void Start() override;
    void Update() override;

    bool IsLocked(int deployButtonIndex) const;
    // The first locked position from 0 upwards; 0 when none is locked.
    int GetLastLockedDeployButtonIndex() const;
    int GetLastUnlockedDeployButtonIndex() const;
    void UnlockDeployButton(int index);
    void Select(DeployButtonView* view, bool doNotCheckLockStatus);
    DeployButtonView* button(int index) const;

    // The offer: deployButtonView is the empty button in the per-unit variant,
    // null in the global one. Once per drawing stage, and not before its set-up.
    void OpenWatchToAddThreeInkPopup(DeployButtonView* deployButtonView);
    // Shows the video; its reward adds 3 ink, anything else keeps the offer.
    void WatchToAddThreeInk(DeployButtonView* deployButtonView);
    // The reward: 3 more ink for the level and the button(s), drawing armed again.
    void AddRewardInk(DeployButtonView* rewardedButton);
    // "get_bonus_ink_for_" + unit name in the per-unit variant, "get_bonus_ink" in the global one.
    static std::string Placement(const DeployButtonView* deployButtonView);
    // The shared warning that no video is available; isClicked runs when it is dismissed.
    static void OpenNoVideoWarning(std::function<void(bool)> isClicked);

    // Every button gets its budget and a full refill; drawing may start after this.
    void PrepareButtonsForDrawing();

    // Scrolls the strip so that the button at index is in view.
    void ScrollTo(int index);
};

/*
 * Keeps the deploy bar's locks, highlight and extra-ink offer in step with the store, the video
 * ads and DrawController. Start makes sure the first unit is owned, then highlights and scrolls to
 * an unlocked button. An accepted offer runs from the popup to WatchToAddThreeInk, and from the
 * ad's callback to AddRewardInk, which raises the budgets and arms drawing again. isDrawingReady
 * opens the offer and alreadyWatchedAd closes it. Popup and ad callbacks may outlive their
 * objects, so they hold Refs and test them first.
 */
#include "game/draw/DeployController.h"

#include <algorithm>

#include "game/draw/DeployButtonView.h"
#include "game/draw/DrawController.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "platform/ui/RectTransform.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/shop/StoreManager.h"
#include "game/ui/PopUp.h"
#include "game/ui/UIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Log.h"

// Index 7 gives "item_8". Locking and unlocking both go through this key, so a changed format
// would make owned units read as locked.
std::string DeployController::ItemId(int deployButtonIndex) { return "item_" + std::to_string(deployButtonIndex + 1); }

void DeployController::Start() {
    if (Controller* c = Controller::self()) drawController = Ref<DrawController>(c->drawController());
    // Comes before the search below, which would otherwise find button 0 locked and leave nothing
    // for Select to highlight. With buttons 0 to 2 owned, k is 3 and last is 2.
    UnlockDeployButton(0);
    const int k = GetLastLockedDeployButtonIndex();
    const int last = k > 0 ? k - 1 : k;
    Select(button(last), false);
    ScrollTo(last);
}

void DeployController::ScrollTo(int index) {
    RectTransform* strip = deployStrip.get();
    // The strip's parent is the visible window, and its width decides how far to scroll. Without
    // it the strip stays where it is.
    Transform* parent = strip ? strip->transform().parent() : nullptr;
    RectTransform* view = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!view) return;
    // Before the first layout pass: from the bar's measures, the button's right edge just in view.
    const float right = barPadding + static_cast<float>(index + 1) * (barButtonWidth + barSpacing);
    const float content = barPadding * 2.f + static_cast<float>(deployButtons.size()) * (barButtonWidth + barSpacing);
    const float width = view->size().x;
    // With the default measures, 10 buttons and a window 800 wide, index 4 has its right edge at
    // 28 + 5 * 198 = 1018, so the strip moves to -218. The inner max keeps the upper bound from
    // going below 0, which std::clamp requires, and leaves a strip shorter than the window at 0.
    strip->anchoredPosition.x = -std::clamp(right - width, 0.f, std::max(0.f, content - width));
}

void DeployController::Update() {
    GameObject* bar = deployBar.get();
    const bool shown = !GlobalData::isInGamePlay && !GlobalData::isInGameOver;
    // Visibility is polled each frame, and SetActive is called only when it has to change.
    if (bar && bar->activeSelf() != shown) bar->SetActive(shown);
}

DeployButtonView* DeployController::button(int index) const {
    if (index < 0 || index >= static_cast<int>(deployButtons.size())) return nullptr;
    // Null also comes back for a valid index whose Ref is empty, so callers test the result.
    return deployButtons[static_cast<size_t>(index)].get();
}

// Ownership is read from the store on each call and not cached here, so a purchase counts from the
// next call on.
bool DeployController::IsLocked(int deployButtonIndex) const { return !StoreManager::IsPurchased(ItemId(deployButtonIndex)); }

int DeployController::GetLastLockedDeployButtonIndex() const {
    for (size_t i = 0; i < deployButtons.size(); ++i) {
        const DeployButtonView* b = deployButtons[i].get();
        if (b && IsLocked(b->index)) return static_cast<int>(i);
    }
    return 0;
}

int DeployController::GetLastUnlockedDeployButtonIndex() const {
    const int k = GetLastLockedDeployButtonIndex();
    return k > 0 ? k - 1 : 0;
}

void DeployController::UnlockDeployButton(int index) {
    if (index < 0 || index >= kProgressUnitCount) return;  // shop units are bought, not unlocked here
    const std::string id = ItemId(index);
    // An owned unit ends here, so repeated calls, such as the one in Start, neither give the
    // product again nor report a second unlock.
    if (StoreManager::IsPurchased(id)) return;
    StoreManager::GiveProduct(id, 1);
    const DeployButtonView* b = button(index);
    AnalyticsService::SkinUnlock(b ? b->GetUnitNameForAnalytics() : id, "specific_achievement");
}

void DeployController::Select(DeployButtonView* view, bool doNotCheckLockStatus) {
    // A locked button is refused before any highlight is cleared, so the previous selection stays
    // visible. A null view passes this test: it clears the highlights and leaves selectedButton as
    // it was.
    if (!doNotCheckLockStatus && view && IsLocked(view->index)) return;
    for (auto& ref : deployButtons)
        if (DeployButtonView* b = ref.get())
            if (GameObject* s = b->selected.get()) s->SetActive(false);
    if (!view) return;
    if (GameObject* s = view->selected.get()) s->SetActive(true);
    selectedButton = Ref<DeployButtonView>(view);
}

void DeployController::PrepareButtonsForDrawing() {
    for (auto& ref : deployButtons)
        if (DeployButtonView* b = ref.get()) b->PrepareForDrawing();
    // Set after the loop, because this flag lets the extra-ink offer open, and the offer adds to
    // budgets that must already exist.
    isDrawingReady = true;
}

std::string DeployController::Placement(const DeployButtonView* deployButtonView) {
    return deployButtonView ? "get_bonus_ink_for_" + deployButtonView->GetUnitNameForAnalytics() : "get_bonus_ink";
}

void DeployController::OpenNoVideoWarning(std::function<void(bool)> isClicked) {
    Controller* c = Controller::self();
    // Only this branch passes isClicked on; without a UIController the callback is dropped and the
    // log line is the sole sign.
    if (UIController* ui = c ? c->uiController() : nullptr)
        ui->OpenPopupUponUnavailableAds(std::move(isClicked));
    else
        Log::Warn("deploy: no video ads are available, and no screen controller to say so");
}

void DeployController::OpenWatchToAddThreeInkPopup(DeployButtonView* deployButtonView) {
    // Nothing to offer before the budgets are set or after a video has paid out.
    if (!isDrawingReady || alreadyWatchedAd) return;
    // Built once as a string, so the callbacks can report the same placement even after the button
    // is gone.
    const std::string placement = Placement(deployButtonView);
    if (!AdService::IsVideoAvailable()) {
        OpenNoVideoWarning(
            [placement](bool) { AnalyticsService::VideoAdsAvailable("rewarded", placement, "not_available"); });
        return;
    }
    PopUp* popup = PopUp::Instance();
    if (!popup) {
        Log::Warn("deploy: no popup to offer the extra ink with");
        return;
    }
    Ref<DeployController> self(this);
    Ref<DeployButtonView> button(deployButtonView);
    // Remembered apart from the Ref: once the button is destroyed, an empty Ref would look just
    // like the global offer.
    const bool perUnit = deployButtonView != nullptr;
    popup->Open(OUT_OF_INK_TITLE, OUT_OF_INK_DETAILS, "Yes", "No", true,
                [self, button, perUnit, placement](bool) {
                    DeployController* d = self.get();
                    if (!d || (perUnit && !button)) return;
                    AnalyticsService::VideoAdsAvailable("rewarded", placement, "success");
                    // The global offer is hidden while the video runs; offerAgain in
                    // WatchToAddThreeInk brings it back if no reward comes.
                    if (!perUnit)
                        if (DrawController* draw = d->drawController.get()) draw->SetGlobalVideoOffer(false);
                    d->WatchToAddThreeInk(button.get());
                },
                nullptr);
}

void DeployController::WatchToAddThreeInk(DeployButtonView* deployButtonView) {
    const std::string placement = Placement(deployButtonView);
    AnalyticsService::VideoAdsStarted("rewarded", placement, "start");
    AdService* ads = AdService::Instance();
    if (!ads) return;
    Ref<DeployController> self(this);
    Ref<DeployButtonView> button(deployButtonView);
    const bool perUnit = deployButtonView != nullptr;
    // No reward (closed early, or the video failed): no ink, and the offer stays.
    auto offerAgain = [self, perUnit] {
        DeployController* d = self.get();
        // A per-unit offer was not hidden before the video, so there is nothing to restore.
        if (!d || perUnit) return;
        if (DrawController* draw = d->drawController.get()) draw->SetGlobalVideoOffer(true);
    };
    ads->ShowVideoAd(
        [self, button, perUnit, placement, offerAgain](bool rewarded) {
            DeployController* d = self.get();
            if (!d) return;
            // A reward for a button that has since gone is treated like no reward, rather than
            // turning into ink for the whole bar.
            if (!rewarded || (perUnit && !button)) {
                offerAgain();
                return;
            }
            d->AddRewardInk(button.get());
            AnalyticsService::VideoAdsWatched("rewarded", placement, "watched");
        },
        offerAgain);
}

void DeployController::AddRewardInk(DeployButtonView* rewardedButton) {
    DrawController* draw = drawController.get();
    if (!draw || alreadyWatchedAd) return;
    // Set before any ink is added, so a second reward callback in the same stage stops at the test
    // above.
    alreadyWatchedAd = true;
    // Raised before the buttons recompute, because their ink is capped by what the level has left.
    // At 20 used of 20, a button would otherwise still come out at 0.
    draw->totalAvailableInk += AD_REWARD_INK_AMOUNT;
    DeployButtonView* current = currentDeployButton.get();
    if (rewardedButton) {
        rewardedButton->SetMaxInk(true, AD_REWARD_INK_AMOUNT);
        rewardedButton->SetCurrentInk(true, AD_REWARD_INK_AMOUNT);
        for (auto& ref : deployButtons)
            if (DeployButtonView* b = ref.get()) {
                // The other buttons get no budget of their own, but must recompute against the
                // larger level total.
                b->SetCurrentInk(false);
                b->HideVideoOffer();
            }
        current = rewardedButton;
    } else {
        // Each button's budget grows by 3 while the level total grows by 3 only once, so the bar
        // as a whole still gains 3 points.
        for (auto& ref : deployButtons)
            if (DeployButtonView* b = ref.get()) {
                b->SetMaxInk(true, AD_REWARD_INK_AMOUNT);
                b->SetCurrentInk(true, AD_REWARD_INK_AMOUNT);
            }
    }
    // In the global variant no button may have been made current yet; the ink is kept and drawing
    // is simply not armed.
    if (!current) return;
    Select(current, false);
    // Drawing is armed again at once with the current button's ink as the cap.
    draw->SelectCurrentDeployButtonAndDraw(current, true);
    draw->UpdateTotalInkFill();
}

/*
 * Keeps one deploy button's ink, lock, badge and video offer in step with the draw and deploy
 * controllers. PrepareForDrawing sets the budget and fills it, SetUsedInk then feeds what was
 * drawn into SetCurrentInk, and each recomputation there ends by showing or hiding the offer. A
 * tap leads to drawing, the extra-ink popup, the shop or nothing, depending on lock, stage and
 * remaining ink.
 */
#include "game/draw/DeployButtonView.h"

#include <algorithm>

#include "game/draw/DeployController.h"
#include "game/draw/DrawController.h"
#include "game/draw/MaxInkData.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "game/shop/PurchaseManager.h"
#include "game/ui/UIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/PersistentStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITween.h"

namespace {
// Null while there is no Controller; callers then fall back to zero ink or do nothing.
DrawController* Draw() {
    Controller* c = Controller::self();
    return c ? c->drawController() : nullptr;
}
DeployController* Deploy() {
    Controller* c = Controller::self();
    return c ? c->deployController() : nullptr;
}
void Show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}
}  // namespace

std::string DeployButtonView::ObjectName(UnitType type) { return std::string("Deploy:") + UnitTypeName(type); }

void DeployButtonView::Start() {
    // The number starts transparent; PrepareForDrawing fades it in.
    if (Text* t = maxInkText.get()) t->SetAlpha(0.f);
    UpdateLocker(false);
    Notification();
    m_IsToTemporaryActivate = index == 12 && GlobalData::IsToGiveRewardUnit();
    // The first UpdateLocker ran before the flag was known, so a reward unit needs a second pass
    // to lift its lock.
    if (m_IsToTemporaryActivate) UpdateLocker(false);
}

void DeployButtonView::OnEnable() {
    Listen(DrawController::OnInkChanged, [this](bool) { UpdateInkText(); });
    // A character bought or unlocked in the shop shows here at once.
    Listen(PurchaseManager::OnSelectItem, [this](ItemInfo*, bool notEnoughCurrency) {
        Set(notEnoughCurrency);
        Notification();
    });
}

Text* DeployButtonView::GetUnlockInfoText() const { return unlockInfoText.get(); }
Text* DeployButtonView::GetMaxInkText() const { return maxInkText.get(); }

bool DeployButtonView::IsLocked() const {
    DeployController* dc = Deploy();
    // Without a deploy controller only the first button counts as open.
    return dc ? dc->IsLocked(index) : index != 0;
}

void DeployButtonView::SetMaxInk(bool isToReplace, int count) {
    DrawController* draw = Draw();
    const MaxInkData* data = draw ? draw->maxInkData.get() : nullptr;
    const int m = data ? data->GetMaxInk(unitType, LevelController::GetCurrentLevelIndex()) : 0;
    totalAvailableInk = draw ? draw->totalAvailableInk : 0;
    // A type outside the table has no budget (-1) and so no ink.
    maxInk = std::max(0, std::min(m, totalAvailableInk)) + (isToReplace ? count : 0);
}

void DeployButtonView::SetCurrentInk(bool isToReplace) {
    if (isToReplace) {
        currentInk = maxInk;
        return;
    }
    DrawController* draw = Draw();
    // An empty button stays empty even if the level has ink left, unless an undo is running.
    if (!(draw && draw->isUndoing) && currentInk <= 0) return;
    totalRemainingInk = draw ? draw->totalAvailableInk - draw->totalInkUsed : 0;
    // With 10 in total, 4 used, maxInk 5 and usedInk 2, this is min(6, 3) = 3.
    currentInk = std::min(totalRemainingInk, maxInk - usedInk);
    UpdateInkText();
    RewardOfferCheck();
}

// Unlike the recomputing overload, this one also works on an empty button, which is when reward
// ink matters. The count is added without checking it against the level's remainder.
void DeployButtonView::SetCurrentInk(bool isToReplace, int count) {
    isRewardInkAdded = true;
    DrawController* draw = Draw();
    totalRemainingInk = draw ? draw->totalAvailableInk - draw->totalInkUsed : 0;
    if (isToReplace) currentInk += count;
    UpdateInkText();
    RewardOfferCheck();
}

void DeployButtonView::SetUsedInk(int count, bool isToReplace) {
    // Replacing overwrites the tally; otherwise count is added to it, so callers must pass a
    // difference in that case.
    usedInk = isToReplace ? count : usedInk + count;
    SetCurrentInk(false);
    // Needed because SetCurrentInk can return before it reaches its own text update.
    UpdateInkText();
}

void DeployButtonView::UpdateInkText() {
    if (Text* t = maxInkText.get()) t->SetText(std::to_string(currentInk));
}

void DeployButtonView::RewardOfferCheck() {
    if (currentInk <= 0)
        ShowVideoOffer();
    else
        HideVideoOffer();
}

void DeployButtonView::ShowVideoOffer() {
    DrawController* draw = Draw();
    DeployController* dc = Deploy();
    if (!draw || !draw->isToShowVideoOfferPerUnit || !dc || !dc->isDrawingReady) return;
    // A reward unit may still be locked, yet it gets the offer like an unlocked one.
    if (IsLocked() && !m_IsToTemporaryActivate) return;
    if (dc->alreadyWatchedAd) return;
    Show(videoOffer, true);
}

void DeployButtonView::HideVideoOffer() {
    DrawController* draw = Draw();
    if (!draw || !draw->isToShowVideoOfferPerUnit || !IsVideoOfferShown()) return;
    Show(videoOffer, false);
}

bool DeployButtonView::IsVideoOfferShown() const {
    const GameObject* g = videoOffer.get();
    return g && g->activeSelf();
}

std::string DeployButtonView::GetUnitNameForAnalytics() const {
    std::string s = unitDisplayName;
    // The cast to unsigned char matters because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : s) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void DeployButtonView::DeployButtonAction() {
    DeployController* dc = Deploy();
    DrawController* draw = Draw();
    if (!dc || !draw) return;
    // The bottom bar is in its drawing screen exactly during the drawing stage.
    const bool inDrawingScreen = GlobalData::isInPreGame;
    // A reward unit enters this branch in either stage, so tapping it in the menu ends here and
    // never opens the shop.
    if ((inDrawingScreen && !IsLocked()) || m_IsToTemporaryActivate) {
        if (!inDrawingScreen) return;  // a reward unit only draws in the drawing stage
        if (currentInk > 0) {
            // The button is selected in the bar first, then handed to the draw controller with
            // drawing on; the empty case below passes false instead.
            dc->Select(this, false);
            draw->SelectCurrentDeployButtonAndDraw(this, true);
        } else if (draw->isToShowVideoOfferPerUnit && !dc->alreadyWatchedAd) {
            draw->SelectCurrentDeployButtonAndDraw(this, false);
            dc->OpenWatchToAddThreeInkPopup(this);
        }
        return;
    }
    // Buttons 0 to 7 unlock through progress, so only those from 8 up lead to the shop.
    if (index > 7 && IsLocked()) {
        Controller* c = Controller::self();
        UIController* ui = c ? c->uiController() : nullptr;
        // The callback may run after this button is gone, so it holds a Ref rather than a bare
        // this.
        Ref<DeployButtonView> self(this);
        if (ui)
            ui->OpenShop([self](bool) {
                if (DeployButtonView* b = self.get()) b->SelectItemInStore();
            });
        else
            SelectItemInStore();
        return;
    }
    // A progress unit still locked, or a tap in the menu on an unlocked unit: nothing.
}

void DeployButtonView::SelectItemInStore() {
    // Shop units start at button 8, so button 12 raises 4.
    OnSelectItemInStore.Raise(index - 8);
}

// A bought unit shows its badge on every call. Otherwise only the last unlocked button qualifies,
// and only until its key is stored: the first call shows the badge and saves the key, the next one
// hides it.
void DeployButtonView::Notification() {
    const std::string key = NOTIFICATION_SHOWN + std::to_string(index);
    if (isBoughtUnit) {
        Show(unlockNotificationRect, true);
        Show(unlockParticleSystem, true);
    } else {
        Show(unlockNotificationRect, false);
        Show(unlockParticleSystem, false);
        DeployController* dc = Deploy();
        // Leaving here does not store the key, so this button can still show its badge once it
        // becomes the last unlocked one.
        if (index <= 0 || !dc || dc->GetLastUnlockedDeployButtonIndex() != index) return;
        const bool shown = !Prefs::GetBool(key, false);
        Show(unlockNotificationRect, shown);
        Show(unlockParticleSystem, shown);
    }
    Prefs::SetBool(key, true);
}

void DeployButtonView::UpdateLocker(bool notEnoughCurrency) {
    if (notEnoughCurrency) return;
    auto showText = [this](bool shown) {
        if (Text* t = maxInkText.get()) t->gameObject().SetActive(shown);
    };
    Show(locked, false);
    // The first button has no lock to show, and its ink text is left as it is.
    if (index == 0) return;
    const bool isLocked = IsLocked();
    Show(locked, isLocked);
    showText(!isLocked);
    // Comes last so that it overrides the lock state just applied.
    if (m_IsToTemporaryActivate) {
        Show(locked, false);
        showText(true);
    }
}

// The flag affects only the lock; ink is refilled to maxInk either way, without regard to usedInk.
void DeployButtonView::Set(bool notEnoughCurrency) {
    currentInk = maxInk;
    UpdateInkText();
    UpdateLocker(notEnoughCurrency);
}

void DeployButtonView::PrepareForDrawing() {
    // Must precede Set, which copies maxInk into currentInk.
    SetMaxInk(false, 0);
    Set(false);
    if (Text* t = maxInkText.get()) UITween::Fade(*t, 1.f, 0.2f);
}

/*
 * Holds the loading cover over the scene until six start-up events have arrived, and drives the
 * deploy strip, gift button and captions as the phases change. OnEnable connects the events:
 * loading events go through StepDone and CheckLoaded to LiftCover, phase events to the On...Open
 * handlers. Update is the second way to LiftCover, by timeout. Both ways end in FadeFG(0), which
 * raises OnDoneLoadingEverything, so whatever waits for that event starts only after the cover is
 * gone.
 */
#include "game/ui/UICommon.h"

#include <algorithm>
#include <string>

#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/draw/DrawController.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/level/CastleController.h"
#include "game/shop/ItemInfo.h"
#include "game/shop/PurchaseManager.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGameCurrencyBalance.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITween.h"

// The cover goes up first, so nothing shows while the events are still to come.
void UICommon::Awake() {
    FadeFG(1.f);
    UpdateCurrencyMenualy();
    ShowGiftButton(false);
}

void UICommon::OnEnable() {
    if (giftScrollButton) Listen(giftScrollButton->onClick, [this] { GiftButtonAction(); });
    Listen(UIController::OnMenuUIOpen, [this] { OnMenuOpen(); });
    Listen(UIController::OnPreGameUIOpen, [this] { OnPreGameOpen(); });
    Listen(UIController::OnGameUIOpen, [this] { OnGameOpen(); });
    Listen(UIController::OnGameOverUIOpen, [this] { OnGameOverOpen(); });
    Listen(AddressableController::OnEnvironmentIsLoaded, [this] { StepDone(Environment); });
    Listen(AddressableController::OnLevelIsLoaded, [this] { StepDone(Level); });
    Listen(AddressableController::OnPlayersDoneLoaded, [this] { StepDone(Players); });
    Listen(AddressableController::OnWallsDoneLoaded, [this] { StepDone(Walls); });
    Listen(AddressableController::OnEnvironmentMapSpawned, [this] { StepDone(Map); });
    Listen(CastleController::OnCastleSpawn, [this] { StepDone(Castle); });
    // The bottom panel starts the scene by sliding to its lowered position.
    AnimateButtomRect(false, 0.5f);
}

// Maps a step to its flag; StepCount and other values give null, which StepDone ignores.
bool* UICommon::Flag(Step s) {
    switch (s) {
        case Environment: return &isEnvDoneLoading;
        case Level: return &isLevelDoneLoading;
        case Players: return &isPlayersDoneLoading;
        case Walls: return &isWallsDoneLoading;
        case Castle: return &isCastleDoneLoading;
        case Map: return &isMapDoneLoading;
        default: return nullptr;
    }
}

// Flags are only ever set here, never cleared, so the events may arrive in any order and a
// repeated one does no harm.
void UICommon::StepDone(Step s) {
    if (bool* f = Flag(s)) *f = true;
    CheckLoaded();
}

std::vector<std::string> UICommon::MissingSteps() const {
    std::vector<std::string> out;
    // The order must match the Step enum, because the index also picks the name from kStepEvents;
    // a swapped pair would log the wrong event.
    const bool flags[StepCount] = {isEnvDoneLoading,   isLevelDoneLoading, isPlayersDoneLoading,
                                   isWallsDoneLoading, isCastleDoneLoading, isMapDoneLoading};
    for (int i = 0; i < StepCount; ++i)
        if (!flags[i]) out.emplace_back(kStepEvents[i]);
    return out;
}

void UICommon::CheckLoaded() {
    // After the lift has begun, by either way, late reports still set their flags but cannot start
    // a second fade.
    if (m_coverLifting || !MissingSteps().empty()) return;
    LiftCover();
}

void UICommon::LiftCover() {
    // Set before the fade starts: it stops the clock in Update and makes later CheckLoaded calls
    // return early.
    m_coverLifting = true;
    FadeFG(0.f);
}

void UICommon::Update() {
    if (m_coverLifting) return;
    // Never a black screen for good: a step that never reports is named in the log, and the game shows.
    m_coverClock += Time::unscaledDeltaTime();
    // The clock uses unscaled time, so a paused game still reaches the 10 s limit.
    if (m_coverClock < kCoverTimeout || m_timedOut) return;
    m_timedOut = true;
    std::string missing;
    for (const std::string& s : MissingSteps()) missing += (missing.empty() ? "" : ", ") + s;
    Log::Error("loading cover: still waiting after {:.0f} s for {}; lifting it", kCoverTimeout, missing);
    LiftCover();
}

// Zero fades the cover away over 0.2 s and then announces that loading is done; a positive alpha
// covers at once and announces nothing.
void UICommon::FadeFG(float alpha) {
    Image* cover = m_FadeImage.get();
    if (!cover) {
        // With no cover image there is nothing to fade, but the event must still be raised or its
        // listeners would wait for ever.
        if (alpha == 0.f) {
            m_coverLifted = true;
            AddressableController::OnDoneLoadingEverything.Raise();
        }
        return;
    }
    cover->gameObject().SetActive(true);
    TweenSystem::Of(gameObject()).Kill(cover);
    if (alpha > 0.f) {
        // Covering is at once: nothing of the scene may show before it has loaded.
        cover->SetAlpha(alpha);
        return;
    }
    // The completion may come after this component is destroyed, so it holds a Ref and not a bare
    // pointer.
    Ref<UICommon> self(this);
    UITween::Fade(*cover, 0.f, 0.2f).SetUpdate(TweenUpdate::Unscaled).OnComplete([self] {
        UICommon* c = self.get();
        if (!c) return;
        // Deactivated before the event is raised, so listeners already find the cover out of the
        // way.
        if (Image* img = c->m_FadeImage.get()) img->gameObject().SetActive(false);
        c->m_coverLifted = true;
        AddressableController::OnDoneLoadingEverything.Raise();
    });
}

void UICommon::UpdateCurrencyMenualy() {
    if (UIGameCurrencyBalance* b = gameCurrencyBalance.get()) {
        b->gameObject().SetActive(true);
        b->UpdateCurrency();
    }
}

// Finds the deploy button of a shop item by its name, then marks, scrolls to and selects it.
// "item_12" gives index 11. The drawing's ink limit is set from the same button, to agree with the
// selection.
void UICommon::NotificationWork(ItemInfo* itemInfo) {
    if (!itemInfo) return;
    // "item_9" and anything unknown map to the first shop button.
    const std::string& name = itemInfo->GetItemName();
    int index = 8;
    for (int n = 10; n <= 14; ++n)
        if (name == "item_" + std::to_string(n)) index = n - 1;
    Controller* c = Controller::self();
    DeployController* deploy = c ? c->deployController() : nullptr;
    DeployButtonView* button = deploy ? deploy->button(index) : nullptr;
    if (!button) return;
    button->isBoughtUnit = true;
    Scroll(index, nullptr);
    deploy->Select(button, false);
    if (DrawController* draw = c->drawController()) draw->currentUnitMaxInk = button->maxInk;
}

void UICommon::AnimateButtomRect(bool goUp, float time) {
    RectTransform* r = buttomRect.get();
    if (!r) return;
    r->gameObject().SetActive(true);
    // A slide still in progress would pull the same rect towards its own target.
    TweenSystem::Of(gameObject()).Kill(r);
    Ref<RectTransform> ref(r);
    // The flag is read when the slide ends, not when it starts: the panel stays active through the
    // movement and is switched off only if gameplay is on by then.
    UITween::AnchorPosY(*r, goUp ? 0.f : bottomDownY, time).SetEase(Ease::OutQuad).OnComplete([ref] {
        if (ref && GlobalData::isInGamePlay) ref->gameObject().SetActive(false);
    });
}

// Slides the strip so that button index comes near the left edge. isDone is called with true when
// the slide ends, or at once when there is no strip, so a caller's follow-up is not lost.
void UICommon::Scroll(int index, std::function<void(bool)> isDone) {
    RectTransform* strip = deployButtonsHolderRect.get();
    if (!strip) {
        if (isDone) isDone(true);
        return;
    }
    // The real pitch of the buttons, and never past the strip's end.
    Controller* c = Controller::self();
    DeployController* deploy = c ? c->deployController() : nullptr;
    const float pitch = deploy ? deploy->barButtonWidth + deploy->barSpacing : 100.f;
    float x = ScrollX(index, pitch);
    // The lower limit is where the strip's right end meets the view's. For button 9 at pitch 100,
    // ScrollX gives -650; a 1400-wide strip in an 800-wide view stops at -600. A strip narrower
    // than its view has limit 0, so it is not moved left.
    if (auto* view = strip->transform().parent() ? strip->transform().parent()->gameObject().GetComponent<RectTransform>() : nullptr)
        x = std::max(x, std::min(0.f, view->size().x - strip->size().x));
    UITween::AnchorPosX(*strip, x, 0.2f).OnComplete([isDone = std::move(isDone)] {
        if (isDone) isDone(true);
    });
}

void UICommon::ShowGiftButton(bool status) {
    Button* gift = giftScrollButton.get();
    if (!gift) return;
    gift->gameObject().SetActive(status);
    // The pulse loops without end, so it must be killed before the scale is reset, or it would go
    // on changing it. This also keeps repeated shows from stacking pulses.
    scrollButtonTweener.Kill();
    Image* bg = giftButtonBgImage.get();
    if (!bg) return;
    bg->transform().SetLocalScale(Vector3(1.f));
    if (status)
        scrollButtonTweener =
            TweenSystem::Of(gameObject()).Scale(bg->transform(), 1.15f, 1.f).SetLoops(-1, LoopType::Yoyo);
}

void UICommon::GiftButtonAction() {
    // Hidden before the lookups, so the press takes the gift button away even if no deploy button
    // is found.
    ShowGiftButton(false);
    Controller* c = Controller::self();
    DeployController* deploy = c ? c->deployController() : nullptr;
    DeployButtonView* button = deploy ? deploy->button(kGiftButtonIndex) : nullptr;
    if (!button) return;
    deploy->Select(button, true);
    if (DrawController* draw = c->drawController()) draw->SelectCurrentDeployButtonAndDraw(button, true);
    // The scroll takes time and the button may be gone when it ends, so the callback checks a Ref.
    Ref<DeployButtonView> ref(button);
    // Aims one place past the button's own index, which moves the strip one pitch further left,
    // unless the strip's end or the unscrolled first places stop it.
    Scroll(button->index + 1, [this, ref](bool) {
        // Pulse the granted button so the eye finds it in the strip.
        DeployButtonView* b = ref.get();
        if (!b) return;
        Transform& t = b->transform();
        TweenSystem::Of(gameObject()).Scale(t, t.localScale().x * 1.1f, 0.2f).SetLoops(4, LoopType::Yoyo).SetLink(b->gameObject());
    });
}

// Index 2 with last unlocked 1 gives "Level 6"; with last unlocked 2 or higher the caption is
// empty. Button 0 and those above 7 have none.
std::string UICommon::UnlockCaption(int index, int lastUnlockedIndex, bool allItemsPurchased) {
    if (allItemsPurchased || index <= 0 || index > 7 || lastUnlockedIndex >= index) return {};
    return "Level " + std::to_string(3 * index);
}

void UICommon::SetTexts(bool status) {
    Controller* c = Controller::self();
    DeployController* deploy = c ? c->deployController() : nullptr;
    if (!deploy) return;
    const int lastUnlocked = deploy->GetLastUnlockedDeployButtonIndex();
    const bool allBought = PurchaseManager::IsAllItemPurchased();
    // The position in deployButtons is the index UnlockCaption works with, so the order of that
    // list decides which level is shown.
    for (size_t i = 0; i < deploy->deployButtons.size(); ++i) {
        DeployButtonView* b = deploy->deployButtons[i].get();
        Text* caption = b ? b->GetUnlockInfoText() : nullptr;
        if (!caption) continue;
        caption->gameObject().SetActive(status);
        if (status) caption->SetText(UnlockCaption(static_cast<int>(i), lastUnlocked, allBought));
    }
}

void UICommon::OnMenuOpen() {
    isInDrawScreen = false;
    SetTexts(true);
}

void UICommon::OnPreGameOpen() {
    isInDrawScreen = true;
    // The bar is down in the menu: the drawing stage is where the captions can be read.
    SetTexts(true);
    ShowGiftButton(GlobalData::IsToGiveRewardUnit());
}

void UICommon::OnGameOpen() {
    ShowGiftButton(false);
    // The balance is hidden for the battle and comes back in OnGameOverOpen.
    if (gameCurrencyBalance) gameCurrencyBalance->gameObject().SetActive(false);
    isInDrawScreen = false;
    AnimateButtomRect(false, 0.5f);
}

void UICommon::OnGameOverOpen() {
    if (gameCurrencyBalance) gameCurrencyBalance->gameObject().SetActive(true);
    isInDrawScreen = false;
}

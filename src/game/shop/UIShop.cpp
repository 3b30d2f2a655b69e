/*
 * Runs the character shop: it selects a tile, previews it, and unlocks characters for coins or as
 * a random prize for a video. Enabling the screen hooks up buttons and events, draws the tile
 * pictures and selects a tile. A selection goes through SelectCharacter, which updates frames,
 * name, price, preview and unlock button together. Unlock, Random Unlock and Home share
 * m_IsButtonPressed: while it is set, none of them responds. OnEnable sets it and Open clears it
 * once the screen is up.
 */
#include "game/shop/UIShop.h"

#include "game/draw/DeployButtonView.h"
#include "game/flow/Controller.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/shop/ItemInfo.h"
#include "game/shop/PurchaseManager.h"
#include "game/shop/StoreManager.h"
#include "game/shop/VideoController.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/store/PersistentStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {
// The common bar of the scene's screens, when there are screens.
UICommon* Common() {
    Controller* c = Controller::self();
    UIController* ui = c ? c->uiController() : nullptr;
    return ui ? ui->commonUI.get() : nullptr;
}
void Show(const Ref<Button>& b, bool on) {
    if (b) b->gameObject().SetActive(on);
}
}  // namespace

void UIShop::OnEnable() {
    // Live only once the screen is fully open (Open).
    m_IsButtonPressed = true;
    if (Button* b = unlockButton.get()) Listen(b->onClick, [this] { UnlockAction(); });
    if (Button* b = randomUnlockButton.get()) Listen(b->onClick, [this] { RandomUnlockAction(); });
    if (Button* b = homeButton.get()) Listen(b->onClick, [this] { HomeAction(); });
    Listen(PurchaseManager::OnSelectItem, [this](ItemInfo* info, bool notEnough) { OnSelectItem(info, notEnough); });
    Listen(UIController::OnGameUIOpen, [this] { gameObject().SetActive(false); });
    Listen(DeployButtonView::OnSelectItemInStore, [this](int position) { SelectItemAt(position); });
    Listen(StoreManager::OnPurchaseComplete, [this](const std::string&, bool) {
        Refresh();
        SetUnlockInteractable();
    });
    // Drawing comes before selecting because DrawPortrait poses each character in front of the
    // shared preview camera. The selection that follows brings back the chosen one; the other way
    // round, the last picture drawn would stay in the live preview.
    DrawPortraits();
    SelectFirstUnowned();
    ShowAdCount();
    CheckButtons();
    Refresh();
}

void UIShop::Start() {
    // The tiles woke after OnEnable and hid their frames: show the selection
    // again, keeping a tile chosen meanwhile (by a locked deploy button).
    SelectCharacter(current());
    ShowAdCount();
    CheckButtons();
}

// A tile whose drawing fails keeps portraitDrawn false, so the next OnEnable tries it again, while
// finished pictures are skipped.
void UIShop::DrawPortraits() {
    VideoController* video = videoController.get();
    if (!video) return;
    for (const Ref<ItemInfo>& tile : storeItems)
        if (tile && tile->portrait && !tile->portraitDrawn) tile->portraitDrawn = video->DrawPortrait(tile->itemName, tile->portrait);
}

void UIShop::Refresh() {
    if (Text* t = coinText.get()) t->SetText(std::to_string(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY)));
    Show(removeAdsButton, StoreManager::isRemoveAd && !StoreManager::IsPurchasedRemoveAd());
}

void UIShop::OnApplicationFocus(bool hasFocus) {
    // A video or a warning that never reported back must not leave the shop dead.
    if (hasFocus && gameObject().activeInHierarchy()) m_IsButtonPressed = false;
}

void UIShop::Open() { m_IsButtonPressed = false; }

void UIShop::Close() {
    if (VideoController* v = videoController.get()) v->ResetAnimationRefs();
    gameObject().SetActive(false);
}

// When no tile is unowned the loop changes nothing: an earlier selection is kept, and with none
// yet SelectCharacter falls back to the last tile.
void UIShop::SelectFirstUnowned() {
    for (const Ref<ItemInfo>& tile : storeItems)
        if (tile && !StoreManager::IsPurchased(tile->itemName)) {
            currentSelectedItemInfo = tile;
            break;
        }
    SelectCharacter(currentSelectedItemInfo.get());
}

void UIShop::SelectCharacter(ItemInfo* item) {
    if (!item && !storeItems.empty()) item = storeItems.back().get();
    currentSelectedItemInfo = Ref<ItemInfo>(item);
    for (const Ref<ItemInfo>& tile : storeItems)
        if (tile) tile->SelectedImageStatus(false);
    if (!item) return;
    item->SelectedImageStatus(true);
    if (Text* t = characterNameText.get()) t->SetText(item->GetItemDisplayName());
    if (VideoController* v = videoController.get()) {
        if (isToShowVideoAnim)
            v->PlayVideo(item->itemName);
        else
            v->ShowAttackAnimation(item->itemName);
    }
    if (Text* t = characterPriceText.get()) t->SetText(std::to_string(item->GetItemPrice()));
    SetUnlockInteractable();
}

void UIShop::SetUnlockInteractable() {
    ItemInfo* item = current();
    PurchaseManager* pm = PurchaseManager::Instance();
    // Needs a selected tile, a PurchaseManager, an unowned character and a yes from
    // IsItemPurchaseable. Failing one of these the button is disabled, not hidden; hiding is left
    // to CheckButtons.
    if (Button* b = unlockButton.get())
        b->SetInteractable(item && pm && !StoreManager::IsPurchased(item->itemName) && pm->IsItemPurchaseable(item));
}

void UIShop::SelectItemAt(int position) {
    if (position < 0 || position >= static_cast<int>(storeItems.size())) return;
    SelectCharacter(storeItems[static_cast<std::size_t>(position)].get());
}

void UIShop::OnSelectItem(ItemInfo* info, bool notEnoughCurrency) {
    // News about another tile, or of a purchase refused for lack of coins, changes nothing here.
    if (info != current() || notEnoughCurrency) return;
    CheckButtons();
    if (Button* b = unlockButton.get()) b->SetInteractable(false);
}

// One unowned tile is enough to leave both buttons as they are; they go once the loop finds none.
// Nothing here shows them again.
void UIShop::CheckButtons() {
    for (const Ref<ItemInfo>& tile : storeItems)
        if (tile && !StoreManager::IsPurchased(tile->itemName)) return;
    Show(unlockButton, false);
    Show(randomUnlockButton, false);
}

int UIShop::GetAdCount() {
    // A saved count outside 0..1 reads as a fresh one, and the log says so.
    return Prefs::GetIntWithin(KEY_UNLOCK_AD_COUNTER, 0, 0, AD_LIMIT_TO_UNLOCK, 0);
}

// Counts up to the limit and back round to 0: with a limit of 1, 0 becomes 1, and 1 + 1 = 2 is one
// past the limit, so 0 is stored.
void UIShop::IncreaseAdCount() {
    int c = GetAdCount() + 1;
    if (c == AD_LIMIT_TO_UNLOCK + 1) c = 0;
    Prefs::SetInt(KEY_UNLOCK_AD_COUNTER, c);
}

void UIShop::ShowAdCount() {
    if (Text* t = adCounterText.get()) t->SetText(std::to_string(GetAdCount()) + "/" + std::to_string(AD_LIMIT_TO_UNLOCK));
}

void UIShop::UnlockAction() {
    if (m_IsButtonPressed) return;
    m_IsButtonPressed = true;
    SoundManager::PlayButtonSound();
    VibrationManager::HapticMedium();
    if (ItemInfo* item = current()) item->BuyCharacter();
    m_IsButtonPressed = false;
}

void UIShop::HomeAction() {
    if (m_IsButtonPressed) return;
    m_IsButtonPressed = true;
    SoundManager::PlayButtonSound();
    Controller* c = Controller::self();
    if (UIController* ui = c ? c->uiController() : nullptr)
        ui->CloseShop();
    else
        Close();
    m_IsButtonPressed = false;
}

void UIShop::RandomUnlockAction() {
    if (m_IsButtonPressed) return;
    m_IsButtonPressed = true;
    // Read before the video starts and carried into the callback, so the count at the moment of
    // the press settles the prize: 0 pays, 1 does not.
    const bool giveReward = GetAdCount() == 0;
    Ref<UIShop> self(this);
    if (AdService::IsVideoAvailable() && AdService::Instance()) {
        AnalyticsService::VideoAdsAvailable("rewarded", "get_random_char", "success");
        AnalyticsService::VideoAdsStarted("rewarded", "get_random_char", "start");
        // Granted whatever the flag: a video that failed to show still pays.
        AdService::Instance()->ShowVideoAd(
            [self, giveReward](bool) {
                if (UIShop* s = self.get()) s->RandomUnlockDone(giveReward);
            },
            [self] {
                if (UIShop* s = self.get()) s->Release();
            });
        // Leaves with m_IsButtonPressed still set: the callbacks clear it, so the guarded buttons
        // stay blocked while the video runs.
        return;
    }
    AnalyticsService::VideoAdsAvailable("rewarded", "get_random_char", "not_available");
    // Without a video there is no prize: this path leaves the saved count alone and makes the
    // buttons live again, at once if there is no UI controller to show the popup.
    auto done = [self](bool) {
        if (UIShop* s = self.get()) {
            s->ShowAdCount();
            s->Release();
        }
    };
    Controller* c = Controller::self();
    if (UIController* ui = c ? c->uiController() : nullptr)
        ui->OpenPopupUponUnavailableAds(done);
    else
        done(true);
}

void UIShop::RandomUnlockDone(bool giveReward) {
    AnalyticsService::VideoAdsWatched("rewarded", "get_random_char", "watched");
    if (giveReward) {
        GiveReward();
        // Two steps round a cycle of two: 0 goes to 1, then wraps to 0. The saved count ends where
        // it began, and the next video pays too.
        IncreaseAdCount();
        IncreaseAdCount();
        ShowAdCount();
        CheckButtons();
    } else {
        // From a saved 1 this wraps to 0, so the video after this one pays.
        IncreaseAdCount();
        ShowAdCount();
    }
    m_IsButtonPressed = false;
}

bool UIShop::GiveReward() {
    notPurchasedItemList.clear();
    for (const Ref<ItemInfo>& tile : storeItems)
        if (tile && !StoreManager::IsPurchased(tile->itemName)) notPurchasedItemList.push_back(tile);
    if (notPurchasedItemList.empty()) return false;
    // The pick is used as an index, so this counts on Range leaving out its upper bound: with 3
    // unowned tiles it may give 0, 1 or 2.
    const int pick = Random::Range(0, static_cast<int>(notPurchasedItemList.size()));
    ItemInfo* item = notPurchasedItemList[static_cast<std::size_t>(pick)].get();
    if (!item || StoreManager::IsPurchased(item->itemName)) return false;
    StoreManager::GiveProduct(item->itemName, 1);
    AnalyticsService::SkinUnlock(item->GetUnitNameForAnalytics(), "random_ads");
    if (UICommon* common = Common()) common->NotificationWork(item);
    if (PurchaseManager* pm = PurchaseManager::Instance()) pm->SetSelectedItem(item);
    return true;
}

void UIShop::PurchaseCoin(int coins) {
    const std::string id = StoreManager::CoinPackId(coins);
    // An amount with no coin pack gives an empty id: no sound and no purchase.
    if (id.empty()) return;
    SoundManager::PlayButtonSound();
    StoreManager::Buy(id);
}

void UIShop::RestoreAction() {
    SoundManager::PlayButtonSound();
    PurchaseManager::RestorePurchase();
}

void UIShop::RemoveAdAction() {
    SoundManager::PlayButtonSound();
    PurchaseManager::RemoveAd();
}

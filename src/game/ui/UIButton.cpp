#include "game/ui/UIButton.h"

#include "game/camera/CameraController.h"
#include "game/flow/Controller.h"
#include "game/flow/GameController.h"
#include "game/flow/GlobalData.h"
#include "game/services/SoundManager.h"
#include "game/shop/PurchaseManager.h"
#include "game/shop/StoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/PersistentStore.h"

namespace {
GameController* Game() {
    Controller* c = Controller::self();
    return c ? c->gameController() : nullptr;
}
}  // namespace

void UIButton::PlayButtonSound() { SoundManager::PlayButtonSound(); }

void UIButton::Home() {
    if (GameController* g = Game()) {
        g->DoReset();
        g->DoReplay();  // the reload of the game-play scene
    }
}

void UIButton::Replay() {
    if (GameController* g = Game()) g->DoReplay();
}

void UIButton::Revive() {
    if (GameController* g = Game()) g->DoRevive();
}

void UIButton::Share() {
    Log::Info("share_button_clicked: sharing is not available in this build");
    PlayButtonSound();
}

void UIButton::Rate() {
    Log::Info("rate_clicked: the store page is not available in this build");
    PlayButtonSound();
    Prefs::SetInt(kAlreadyRated, 1);
}

void UIButton::Like() {
    Log::Info("fb_like_clicked: would open {}", likeUrl);
    PlayButtonSound();
}

void UIButton::Leaderboard() {
    PlayButtonSound();
    Log::Info("leaderboard: not available in this build");
}

void UIButton::Achievements() {
    PlayButtonSound();
    Log::Info("achievements: not available in this build");
}

void UIButton::PurchaseCoin(int coins) {
    const std::string id = StoreManager::CoinPackId(coins);
    if (!id.empty()) StoreManager::Buy(id);
}

void UIButton::RemoveAd() { PurchaseManager::RemoveAd(); }

void UIButton::RestorePurchase() {
    PlayButtonSound();
    PurchaseManager::RestorePurchase();
}

void UIButton::Purchase() { GlobalData::isInPurchasePage = true; }

void UIButton::GiveTestCurrency() { StoreManager::GiveProduct(StoreManager::DEFAULT_VIRTUAL_CURENCY, 1000); }

void UIButton::SetDynamicCamera(bool dynamic) {
    Controller* c = Controller::self();
    if (Cam::CameraController* cam = c ? c->cameraController() : nullptr) cam->IsDynamicCamera = dynamic;
}

void UIButton::DeactiveButton(GameObject* g) {
    if (g) g->SetActive(false);
}

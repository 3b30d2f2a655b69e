/*
 * Turns scene button presses into calls on the game controller, the services and the shop. The
 * controller, camera and social service are looked up at each press, and the handler skips that
 * call when they are absent. The click sound is not automatic: the handlers that want it play it
 * themselves, so a new handler has to do the same.
 */
#include "game/ui/UIButton.h"

#include "game/camera/CameraController.h"
#include "game/flow/Controller.h"
#include "game/flow/GameController.h"
#include "game/flow/GlobalData.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SocialService.h"
#include "game/services/SoundManager.h"
#include "game/shop/PurchaseManager.h"
#include "game/shop/StoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/OsServices.h"
#include "platform/services/Services.h"
#include "platform/store/PersistentStore.h"

namespace {
// Null while there is no Controller or it has no game controller, which lets the handlers be
// pressed at any stage.
GameController* Game() {
    Controller* c = Controller::self();
    return c ? c->gameController() : nullptr;
}
}  // namespace

void UIButton::PlayButtonSound() { SoundManager::PlayButtonSound(); }

// Differs from Replay only by the DoReset call, which has to come before DoReplay starts the
// reload.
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

// The report and the sound come before the service lookup, so a press is counted even when there
// is nothing to share through.
void UIButton::Share() {
    AnalyticsService::ReportToFacebook("share_button_clicked");
    PlayButtonSound();
    if (SocialService* s = SocialService::Instance()) s->Share(true);
}

void UIButton::Rate() {
    AnalyticsService::ReportToFacebook("rate_clicked");
    PlayButtonSound();
    // The flag is set first, so it is already in place when the rate action runs.
    RateService::SetFlagToRate();
    RateService::RateAction();
}

void UIButton::Like() {
    AnalyticsService::ReportToFacebook("fb_like_clicked");
    PlayButtonSound();
    Services::Os().OpenURL(Services::config().app.likeUrl);
}

void UIButton::Leaderboard() {
    PlayButtonSound();
    if (SocialService* s = SocialService::Instance()) s->ShowLeaderBoard();
}

void UIButton::Achievements() {
    PlayButtonSound();
    if (SocialService* s = SocialService::Instance()) s->ShowAchievement();
}

void UIButton::PurchaseCoin(int coins) {
    const std::string id = StoreManager::CoinPackId(coins);
    // An amount with no pack yields an empty id, and no purchase is started.
    if (!id.empty()) StoreManager::Buy(id);
}

void UIButton::RemoveAd() { PurchaseManager::RemoveAd(); }

void UIButton::RestorePurchase() {
    PlayButtonSound();
    PurchaseManager::RestorePurchase();
}

// Only raises a global flag; opening the page is left to whatever reads it.
void UIButton::Purchase() { GlobalData::isInPurchasePage = true; }

// Hands out 1000 directly through GiveProduct, without going through Buy.
void UIButton::GiveTestCurrency() { StoreManager::GiveProduct(StoreManager::DEFAULT_VIRTUAL_CURENCY, 1000); }

void UIButton::SetDynamicCamera(bool dynamic) {
    Controller* c = Controller::self();
    if (Cam::CameraController* cam = c ? c->cameraController() : nullptr) cam->IsDynamicCamera = dynamic;
}

void UIButton::DeactiveButton(GameObject* g) {
    if (g) g->SetActive(false);
}

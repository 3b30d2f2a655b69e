#pragma once
#include <string>

#include "game/services/RateService.h"
#include "platform/core/Component.h"

// The handlers scene buttons bind to (home, replay, share, rate, coin packs
// and so on). It holds no state: each handler does its one thing. Like opens
// the address the services file gives (app.likeUrl).
class UIButton : public Component {
public:
    static constexpr const char* kAlreadyRated = RateService::ALREADY_RATED;

    void Home();
    void NextLevel() { Home(); }
    void Replay();
    void Revive();
    void Share();
    void Rate();
    void Like();
    void Leaderboard();
    void Achievements();
    // 1000, 5000 or 10000 coins; any other amount buys nothing.
    void PurchaseCoin(int coins);
    void RemoveAd();
    void RestorePurchase();
    void Purchase();
    // A developer's button: bound only in the developer overlay.
    static void GiveTestCurrency();
    void CameraDynamicView() { SetDynamicCamera(true); }
    void CameraControllView() { SetDynamicCamera(false); }
    void DeactiveButton(GameObject* g);
    void DisableButton(GameObject* b) { DeactiveButton(b); }
    // Buttons that only click.
    void More() { PlayButtonSound(); }
    void Rank() { PlayButtonSound(); }
    void Settings() { PlayButtonSound(); }
    void OpenFreeGiftPanel() { PlayButtonSound(); }
    void OpenCharacterGiftPanel() { PlayButtonSound(); }
    void PlayButtonSound();
    void Back() {}
    void PurchasePopUp() {}
    void SpeedUpBattle() {}

private:
    void SetDynamicCamera(bool dynamic);
};

/*
 * Fills the main menu at start and routes its buttons. Start works out the level number and the
 * environment controller, and the icon and dot painters then read them. Play goes to the game
 * controller, while Shop and Settings open through the UI controller and hand it a callback that
 * frees the buttons again. The three buttons share one pressed flag, so an open request blocks the
 * others too.
 */
#include "game/ui/UIMenu.h"

#include <cmath>

#include "game/flow/Controller.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/GameController.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/shop/PurchaseManager.h"
#include "game/ui/EnvironmentIcons.h"
#include "game/ui/ModelIcons.h"
#include "game/ui/UIController.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITween.h"

namespace {
// Null when there is no Controller or it has no UI controller; the callers must then release the
// pressed flag themselves.
UIController* Ui() {
    Controller* c = Controller::self();
    return c ? c->uiController() : nullptr;
}
}  // namespace

void UIMenu::OnEnable() {
    if (playButton) Listen(playButton->onClick, [this] { PlayButtonAction(); });
    if (shopButton) Listen(shopButton->onClick, [this] { ShopButtonAction(); });
    if (settingsButton) Listen(settingsButton->onClick, [this] { SettingsButtonAction(); });
    Listen(PurchaseManager::OnAvailableStoreUnit, [this](bool status) { Notification(status); });
}

void UIMenu::Start() {
    Controller* c = Controller::self();
    environmentController = c ? c->environmentController() : nullptr;
    // Must be set before the dots and the special icon are drawn, since both compute from this
    // one-based number.
    currentLevelIndex = LevelController::GetCurrentLevelIndex() + 1;
    ShowEnvironmentIcons();
    ShowLevelDots();
    ShowSpecialLevelIcon();
    AdService::CheckToRemoveInterstitialAd();
    AdService::ShowBanner();
    // OnEnable has already subscribed Notification by now, so an availability event raised during
    // this call reaches the badge.
    PurchaseManager::CheckIfCanBuyUnits();
    if (topLevelInfo) topLevelInfo->SetActive(false);
}

void UIMenu::ShowEnvironmentIcons() {
    const int total = environmentController ? environmentController->TotalEnvironmentCount() : 0;
    const int e = EnvironmentController::GetCurrentEnvironmentIndex();
    // Wraps after the last environment: with 5 of them, index 4 is followed by 0. Without a
    // controller the total is 0, and next is 0 as well.
    const int next = e + 1 >= total ? 0 : e + 1;
    ModelIcons* pictures = ModelIcons::Instance();
    // Paints one badge and its icon. An index outside environmentBadges leaves both images as they
    // were, and a missing picture falls back to the badge's own glyph.
    auto paint = [this, pictures](Image* badge, Image* icon, int index) {
        if (index < 0 || index >= static_cast<int>(environmentBadges.size())) return;
        const EnvironmentBadge& b = environmentBadges[static_cast<size_t>(index)];
        const SpritePtr picture = pictures ? pictures->Find(EnvironmentIcons::Key(index)) : nullptr;
        if (badge) badge->color = b.color;
        if (!icon) return;
        icon->sprite = picture ? picture : b.icon;
        // The picture fills the badge inside its ring; the glyph sits in its middle.
        if (RectTransform* rt = icon->rectTransform())
            rt->sizeDelta = picture && badge && badge->rectTransform() ? badge->rectTransform()->sizeDelta * 0.86f
                                                                       : Vector2(envGlyphSize);
    };
    paint(currentEnvImage.get(), currentEnvIcon.get(), e);
    paint(nextEnvImage.get(), nextEnvIcon.get(), next);
}

// With 5 dots, level 5 lights dot 5 and level 6 starts again at dot 1. The guard avoids a modulo
// by zero when there are no dots.
int UIMenu::CurrentDot(int levelNumber, int dotCount) {
    if (dotCount <= 0) return 0;
    const int p = levelNumber % dotCount;
    return p == 0 ? dotCount : p;
}

void UIMenu::ShowLevelDots() {
    const int n = static_cast<int>(levelsIndiacatorImages.size());
    if (n == 0) return;
    const int p = CurrentDot(currentLevelIndex, n);
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    // Counts from 1 to match CurrentDot, hence the i - 1 when indexing the vector.
    for (int i = 1; i <= n; ++i) {
        Image* dot = levelsIndiacatorImages[static_cast<size_t>(i - 1)].get();
        if (!dot) continue;
        if (i < p) {
            UITween::Colour(*dot, previousIndicatorColor, 0.2f);
        } else if (i == p) {
            UITween::Colour(*dot, currentIndicatorColor, 0.2f);
            // The current dot takes its colour first and grows after a second's delay.
            tweens.Scale(dot->transform(), 1.3f, 0.2f).SetDelay(1.f);
        } else {
            UITween::Colour(*dot, nextIndicatorColor, 0.1f);
        }
    }
}

// A pair that is not in the table returns the default slot of -1, which the caller takes as no
// icon.
UIMenu::LevelIcon UIMenu::SpecialLevelIcon(int e, int a) {
    struct Row {
        int e, a, slot, sprite;
    };
    // Columns are e, a, slot, sprite. The first match wins, so a pair should appear only once: e 3
    // with a 4 gives slot 0, sprite 1.
    static constexpr Row rows[] = {{0, 1, 2, 0}, {0, 6, 0, 0}, {1, 2, 1, 0}, {1, 7, 0, 0},
                                   {2, 3, 0, 1}, {3, 4, 0, 1}, {4, 5, 1, 1}};
    for (const Row& r : rows)
        if (r.e == e && r.a == a) return {r.slot, r.sprite};
    return {};
}

void UIMenu::ShowSpecialLevelIcon() {
    // Hides every icon first, so the early returns below leave none showing.
    for (auto& icon : levelsIconImages)
        if (icon) icon->gameObject().SetActive(false);
    const int total = environmentController ? environmentController->TotalEnvironmentCount() : 0;
    if (total <= 0) return;
    // Counts rounds through the environments, starting at 1. With 5 environments, levels 1 to 5
    // give 1 and level 6 gives ceil(1.2) = 2; if environment 1 is then current, slot 1 lights up.
    // The float casts matter, as integer division would round down.
    const int a = static_cast<int>(std::ceil(static_cast<float>(currentLevelIndex) / static_cast<float>(total)));
    const LevelIcon icon = SpecialLevelIcon(EnvironmentController::GetCurrentEnvironmentIndex(), a);
    if (icon.slot < 0 || icon.slot >= static_cast<int>(levelsIconImages.size())) return;
    if (Image* img = levelsIconImages[static_cast<size_t>(icon.slot)].get()) img->gameObject().SetActive(true);
}

void UIMenu::FadeBG(float alpha) {
    Image* bg = menuBgImage.get();
    if (!bg) return;
    bg->gameObject().SetActive(true);
    // Drops an earlier fade so that two don't drive the same image.
    TweenSystem::Of(gameObject()).Kill(bg);
    Ref<Image> ref(bg);
    // A fade to exactly 0 also deactivates the background at its end. The reference is checked
    // there because the image may be gone by then.
    UITween::Fade(*bg, alpha, 0.2f).OnComplete([ref, alpha] {
        if (alpha == 0.f && ref) ref->gameObject().SetActive(false);
    });
}

// Stops the old pulse and resets the scale first, so repeated calls neither stack pulses nor leave
// the badge enlarged.
void UIMenu::Notification(bool status) {
    m_badgePulse.Kill();
    if (RectTransform* badge = unlockNotificationRect.get()) {
        badge->gameObject().SetActive(status);
        badge->transform().SetLocalScale(Vector3(1.f));
        // A badge that beats draws the eye to the shop.
        if (status)
            m_badgePulse = TweenSystem::Of(gameObject())
                               .Scale(badge->transform(), 1.2f, 0.45f)
                               .SetLoops(-1, LoopType::Yoyo)
                               .SetLink(badge->gameObject());
    }
    if (unlockParticleSystem) unlockParticleSystem->SetActive(status);
}

void UIMenu::PlayButtonAction() {
    if (m_IsButtonPressed) return;
    m_IsButtonPressed = true;
    // A second Play during the drawing stage would restart its set-up.
    if (GlobalData::isInGamePlay || GlobalData::isInGameOver || GlobalData::isInPreGame) return;
    SoundManager::PlayButtonSound();
    VibrationManager::HapticLight();
    if (Controller* c = Controller::self()) {
        if (GameController* gc = c->gameController()) gc->DoPlay();
        // The level name and random flag are read after DoPlay, so the events log whatever level
        // is set at that point.
        if (LevelController* lc = c->levelController()) {
            AnalyticsService::LevelStart(lc->currentLevelName, lc->isPlayingRandomLevel);
            AnalyticsService::StageStart(lc->currentLevelName, lc->isPlayingRandomLevel, 1, "drawing");
        }
    }
    m_IsButtonPressed = false;
}

void UIMenu::ShopButtonAction() {
    if (m_IsButtonPressed) return;
    m_IsButtonPressed = true;
    SoundManager::PlayButtonSound();
    // The callback may outlive the menu, so it holds a checked reference instead of a bare this.
    Ref<UIMenu> self(this);
    auto release = [self](bool) {
        if (self) self->m_IsButtonPressed = false;
    };
    // The pressed flag stays set until the callback runs; with no UI controller it is released at
    // once, or the buttons would stay blocked.
    if (UIController* ui = Ui())
        ui->OpenShop(release);
    else
        release(true);
}

// Takes and releases the shared flag the same way as ShopButtonAction, so Shop and Settings can't
// both be requested while it is held.
void UIMenu::SettingsButtonAction() {
    if (m_IsButtonPressed) return;
    m_IsButtonPressed = true;
    SoundManager::PlayButtonSound();
    Ref<UIMenu> self(this);
    auto release = [self](bool) {
        if (self) self->m_IsButtonPressed = false;
    };
    if (UIController* ui = Ui())
        ui->OpenSettigs(release);
    else
        release(true);
}

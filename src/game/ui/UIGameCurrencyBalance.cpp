/*
 * Shows the coin balance and animates its changes. OnEnable and Start jump straight to the stored
 * balance, while UpdateCurrency sets a target that Update counts towards frame by frame. m_t is
 * the progress of that count from 0 to 1, and 1 means idle.
 */
#include "game/ui/UIGameCurrencyBalance.h"

#include <algorithm>

#include "game/shop/StoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Text.h"

void UIGameCurrencyBalance::OnEnable() {
    Listen(StoreManager::OnPurchaseComplete, [this](const std::string& id, bool) {
        if (id == StoreManager::DEFAULT_VIRTUAL_CURENCY) UpdateCurrency();
    });
    ManualUpdateCurrency();
}

void UIGameCurrencyBalance::Start() { ManualUpdateCurrency(); }

void UIGameCurrencyBalance::UpdateCurrency() {
    const int balance = StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY);
    if (balance == m_target) return;
    m_target = balance;
    // Counting starts from the number on screen, so a balance that changes in mid-count causes no
    // jump.
    m_from = m_shown;
    m_t = 0.f;
    if (Text* t = currencyText.get()) {
        TweenSystem& tweens = TweenSystem::Of(gameObject());
        Transform& tr = t->transform();
        // Ends a running pop or shake, so two tweens do not drive the same scale.
        tweens.Kill(&tr);
        tr.SetLocalScale(Vector3(1.2f, 1.2f, 1.f));
        tweens.Scale(tr, Vector3(1.f), countSeconds).SetEase(Ease::OutQuad);
    }
}

void UIGameCurrencyBalance::ManualUpdateCurrency() {
    m_target = StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY);
    m_shown = m_from = static_cast<float>(m_target);
    m_t = 1.f;
    Show();
}

void UIGameCurrencyBalance::Update() {
    if (m_t >= 1.f) return;
    m_t = std::min(1.f, m_t + Time::unscaledDeltaTime() / countSeconds);
    // Fast at first, then slowing: at half time e is 0.75, so a count from 100 to 200 shows 175.
    // Unscaled time keeps it going when game time is slowed.
    const float e = 1.f - (1.f - m_t) * (1.f - m_t);
    m_shown = m_from + (static_cast<float>(m_target) - m_from) * e;
    Show();
}

void UIGameCurrencyBalance::ShakeCurrency() {
    Text* t = currencyText.get();
    if (!t) return;
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    Transform& tr = t->transform();
    tweens.Kill(&tr);
    tr.SetLocalScale(Vector3(1.35f, 1.35f, 1.f));
    tweens.Scale(tr, Vector3(1.f), 0.4f).SetEase(Ease::OutBack);
}

void UIGameCurrencyBalance::Show() {
    if (Text* t = currencyText.get()) t->text = std::to_string(shownBalance());
}

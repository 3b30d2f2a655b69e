/*
 * Plays a burst of coins each time the object is enabled: every coin grows while moving out to a
 * random spot, then flies to the end point and is switched off. The coins' active flags are the
 * only record of progress; the update polls them, and once none is active it raises the completion
 * event and disables the whole effect.
 */
#include "game/ui/CoinEffect.h"

#include <cmath>

#include "game/services/VibrationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITween.h"

void CoinEffect::OnEnable() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    // The landing point in this effect's own units: where the counter is on screen.
    Vector2 end{0.f};
    if (RectTransform* target = endPoint.get()) {
        const RectTransform::Placement here = self->ComputePlacement();
        const Vector2 centre = here.ToScreen(here.local.center());
        // The distance is measured on screen and divided by this rect's scale: 300 screen units at
        // a scale of 2 become 150 here.
        end = (target->screenRect().center() - centre) / here.scale;
    }
    if (RectTransform* local = localEndPoint.get()) local->anchoredPosition = end;
    const Vector2 half = self->size() * 0.5f;
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    for (const Ref<RectTransform>& ref : coins) {
        RectTransform* coin = ref.get();
        if (!coin) continue;
        // Position is tweened on the rect and scale on its transform, so a restart has to stop
        // both before the coin is reset.
        tweens.Kill(coin);
        tweens.Kill(&coin->transform());
        coin->anchoredPosition = {0.f, 0.f};
        coin->transform().SetLocalScale(Vector3(0.f, 0.f, 1.f));
        coin->gameObject().SetActive(true);
        const float d1 = Random::Range(startMoveDurationMin, startMoveDurationMax);
        const float d2 = Random::Range(endMoveDurationMin, endMoveDurationMax);
        const float s = Random::Range(minStartScale, maxStartScale);
        // All round the reward, not in its four corners.
        const float a = Random::Range(0.f, 6.2831853f), r = Random::Range(minArea, maxArea);
        const Vector2 spread{std::cos(a) * r, std::sin(a) * r};
        tweens.Scale(coin->transform(), Vector3(s, s, 1.f), d1).SetEase(Ease::OutBack);
        // The spread is a fraction of the half size on each axis, so a rect that is not square
        // gives an oval. The callback holds Refs because a coin or the effect may be gone when it
        // runs.
        UITween::AnchorPos(*coin, spread * half, d1).SetEase(Ease::OutQuad).OnComplete([self = Ref<CoinEffect>(this), ref, end, d2, es = endScale] {
            RectTransform* c = ref.get();
            if (!c) return;
            TweenSystem& t = TweenSystem::Of(c->gameObject());
            t.Scale(c->transform(), Vector3(es, es, 1.f), d2);
            UITween::AnchorPos(*c, end, d2).SetEase(Ease::OutQuad).OnComplete([self, ref] {
                VibrationManager::HapticLight();
                // Switching the coin off is what marks it as landed for Update.
                if (ref) ref->gameObject().SetActive(false);
                if (self) self->Landed();
            });
        });
    }
    m_started = true;
}

// The counter the coins fly into jumps a little as each one lands.
void CoinEffect::Landed() {
    RectTransform* target = endPoint.get();
    if (!target) return;
    TweenSystem& tweens = TweenSystem::Of(target->gameObject());
    Transform& t = target->transform();
    tweens.Kill(&t);
    // A punch stopped halfway leaves an odd scale, so each new one starts from 1.
    t.SetLocalScale(Vector3(1.f));
    tweens.Punch(t, Vector3(0.18f, 0.18f, 0.f), 0.25f);
}

void CoinEffect::Update() {
    if (!m_started) return;
    for (const Ref<RectTransform>& c : coins)
        if (c && c->gameObject().activeSelf()) return;
    // Cleared before the event, so one burst reports its end once.
    m_started = false;
    OnComplete.Raise();
    gameObject().SetActive(false);
}

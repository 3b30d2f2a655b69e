/*
 * Shrinks a button while it is pressed and restores it on release. Both handlers go through one
 * scaling step that replaces the running tween.
 */
#include "game/ui/ButtonAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

void ButtonAnimation::Awake() {
    if (!rect) rect = Ref<RectTransform>(GetComponent<RectTransform>());
    // Read once here, so quick presses scale from the resting size and never from a half-shrunk
    // one.
    if (RectTransform* r = rect.get()) initialScale = r->transform().localScale();
    // The scale is the feedback; the button's own tint would press twice.
    if (auto* b = GetComponent<Button>()) b->pressedColor = b->normalColor;
}

void ButtonAnimation::OnPointerDown(PointerEventData&) {
    auto* b = GetComponent<Button>();
    if (b && !b->IsInteractable()) return;
    ScaleTo(initialScale * percentage);
}

void ButtonAnimation::OnPointerUp(PointerEventData&) { ScaleTo(initialScale); }

void ButtonAnimation::ScaleTo(Vector3 target) {
    RectTransform* r = rect.get();
    if (!r) return;
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    // Without this a quick release would leave two tweens pulling at the same scale.
    tweens.Kill(&r->transform());
    tweens.Scale(r->transform(), target, duration).SetEase(Ease::OutQuad).SetUpdate(TweenUpdate::Unscaled);
}

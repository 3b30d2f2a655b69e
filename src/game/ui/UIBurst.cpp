/*
 * Plays a one-shot burst on a fixed set of images that are reused, not created. Play resets each
 * image, starts its move, scale and fade tweens, and lets the end of the fade switch the image
 * off. isPlaying reads nothing but those active flags, so it turns false once the last fade has
 * hidden its image.
 */
#include "game/ui/UIBurst.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITween.h"

namespace {
// Tweens are killed on the image, its transform and its rect because fade, scale and movement each
// run on a different one. A leftover from an earlier burst would keep changing the values reset
// here.
void Restart(TweenSystem& tweens, Image& img, float alpha) {
    tweens.Kill(&img);
    tweens.Kill(&img.transform());
    if (RectTransform* rt = img.rectTransform()) {
        tweens.Kill(rt);
        rt->anchoredPosition = {0.f, 0.f};
    }
    Color c = img.color;
    c.a = alpha;
    img.color = c;
    img.gameObject().SetActive(true);
}

void HideWhenDone(Tween t, Image& img) {
    // A Ref is held instead of the reference, since the image may be destroyed before the fade
    // ends.
    t.OnComplete([ref = Ref<Image>(&img)] {
        if (ref) ref->gameObject().SetActive(false);
    });
}
}  // namespace

void UIBurst::Play() {
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    const int n = static_cast<int>(pieces.size());
    for (int i = 0; i < n; ++i) {
        Image* img = pieces[static_cast<size_t>(i)].get();
        RectTransform* rt = img ? img->rectTransform() : nullptr;
        if (!rt) continue;
        // An absent piece still counts in n, so it leaves a gap and the others keep their angles.
        // The jitter adds 0, 0.6 or 0.3 of a step: with 8 pieces, piece 1 flies at 360 * 1.6 / 8 =
        // 72 degrees.
        Restart(tweens, *img, 1.f);
        // Even angles, each nudged and sent a different way out.
        const float a = 6.2831853f * (static_cast<float>(i) + 0.3f * static_cast<float>((i * 5) % 3)) / static_cast<float>(n);
        // The distance cycles through 0.65, 1, 0.88 and 0.77 of radius; with 220 that is 143, 220,
        // 194 and 169 units.
        const float r = radius * (0.65f + 0.35f * static_cast<float>((i * 7) % 4) / 3.f);
        const float s = 0.7f + 0.3f * static_cast<float>((i * 3) % 2);
        img->transform().SetLocalScale(Vector3(s, s, 1.f));
        img->transform().SetLocalRotation(Quat::Euler(0.f, 0.f, a * 57.29578f));
        UITween::AnchorPos(*rt, Vector2(std::cos(a), std::sin(a)) * r, duration).SetEase(Ease::OutQuad);
        tweens.Scale(img->transform(), Vector3(0.25f, 0.25f, 1.f), duration);
        HideWhenDone(UITween::Fade(*img, 0.f, duration).SetEase(Ease::Linear), *img);
    }
    if (Image* g = glow.get()) {
        Restart(tweens, *g, 0.85f);
        g->transform().SetLocalScale(Vector3(0.4f, 0.4f, 1.f));
        tweens.Scale(g->transform(), Vector3(1.6f, 1.6f, 1.f), duration * 0.7f).SetEase(Ease::OutQuad);
        HideWhenDone(UITween::Fade(*g, 0.f, duration * 0.7f), *g);
    }
}

bool UIBurst::isPlaying() const {
    for (const Ref<Image>& p : pieces)
        if (p && p->gameObject().activeSelf()) return true;
    return glow && glow->gameObject().activeSelf();
}

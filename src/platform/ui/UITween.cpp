/*
 * Builds tweens whose getter and setter reach the component through a Ref instead of a plain
 * reference. While the Ref holds, they read and write the live value; afterwards the getter gives
 * a neutral value and the setter does nothing. Each tween then passes through Linked, which
 * attaches it to the component and its game object.
 */
#include "platform/ui/UITween.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace UITween {
namespace {
// Target and link do different jobs: the target is the component, the key for killing its tweens,
// while the link is the game object whose end also ends the tween. A template keeps the
// component's own type for SetTarget.
template <class C>
Tween Linked(C& c, Tween t) {
    t.SetTarget(&c).SetLink(c.gameObject());
    return t;
}
}  // namespace

// The lambdas run long after this call has returned, so they capture the Ref by value; capturing g
// by reference would leave them with a dead component.
Tween Fade(Graphic& g, float endAlpha, float duration) {
    Ref<Graphic> r(&g);
    return Linked(g, TweenSystem::Of(g.gameObject())
                         .Fade(&g, [r] { return r ? r->GetAlpha() : 0.f; },
                               [r](float a) {
                                   if (r) r->SetAlpha(a);
                               },
                               endAlpha, duration));
}

// Drives the group's one alpha value and leaves the alpha of the graphics themselves as it was.
Tween Fade(CanvasGroup& g, float endAlpha, float duration) {
    Ref<CanvasGroup> r(&g);
    return Linked(g, TweenSystem::Of(g.gameObject())
                         .Fade(&g, [r] { return r ? r->GetAlpha() : 0.f; },
                               [r](float a) {
                                   if (r) r->SetAlpha(a);
                               },
                               endAlpha, duration));
}

// The std::function types spell out the value type (Color here, Vector3 and float below), so which
// form of To is used does not rest on what can be deduced from the lambdas.
Tween Colour(Graphic& g, Color end, float duration) {
    Ref<Graphic> r(&g);
    return Linked(g, TweenSystem::Of(g.gameObject())
                         .To(std::function<Color()>([r] { return r ? r->GetColor() : Color{}; }),
                             std::function<void(const Color&)>([r](const Color& c) {
                                 if (r) r->SetColor(c);
                             }),
                             end, duration));
}

Tween Fill(Image& image, float endAmount, float duration) {
    Ref<Image> r(&image);
    return Linked(image, TweenSystem::Of(image.gameObject())
                             .Fill(&image, [r] { return r ? r->fillAmount() : 0.f; },
                                   [r](float f) {
                                       if (r) r->SetFillAmount(f);
                                   },
                                   endAmount, duration));
}

// The position travels as a Vector3 with z 0, and the setter drops z again on the way back.
Tween AnchorPos(RectTransform& rt, Vector2 end, float duration) {
    Ref<RectTransform> r(&rt);
    return Linked(rt, TweenSystem::Of(rt.gameObject())
                          .To(std::function<Vector3()>([r] {
                                  return r ? Vector3(r->anchoredPosition, 0.f) : Vector3(0.f);
                              }),
                              std::function<void(const Vector3&)>([r](const Vector3& p) {
                                  if (r) r->anchoredPosition = {p.x, p.y};
                              }),
                              Vector3(end, 0.f), duration));
}

// Writes x alone, so it can run beside an AnchorPosY tween on the same component. An AnchorPos
// tween running at the same time would write both coordinates and compete with it.
Tween AnchorPosX(RectTransform& rt, float endX, float duration) {
    Ref<RectTransform> r(&rt);
    return Linked(rt, TweenSystem::Of(rt.gameObject())
                          .To(std::function<float()>([r] { return r ? r->anchoredPosition.x : 0.f; }),
                              std::function<void(float)>([r](float x) {
                                  if (r) r->anchoredPosition.x = x;
                              }),
                              endX, duration));
}

Tween AnchorPosY(RectTransform& rt, float endY, float duration) {
    Ref<RectTransform> r(&rt);
    return Linked(rt, TweenSystem::Of(rt.gameObject())
                          .To(std::function<float()>([r] { return r ? r->anchoredPosition.y : 0.f; }),
                              std::function<void(float)>([r](float y) {
                                  if (r) r->anchoredPosition.y = y;
                              }),
                              endY, duration));
}
}  // namespace UITween

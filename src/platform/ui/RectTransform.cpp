/*
 * Resolves where an element lies by climbing to the root canvas, then placing each RectTransform
 * inside the one above it on the way back down. An object without a RectTransform is skipped, so
 * its children use the rect above it. Nothing is cached here: each query repeats the walk.
 */
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"

RectTransform& RectTransform::Create(Scene& scene, std::string name, Transform* parent) {
    GameObject& go = scene.CreateGameObject(std::move(name), parent);
    return go.AddComponent<RectTransform>();
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    // offsetMin = (left, bottom), offsetMax = (-right, -top)
    sizeDelta = {-(left + right), -(bottom + top)};
    // Solves offsetMin for anchoredPosition. Insets of 10 left and 20 right give sizeDelta.x = -30
    // and, with a centred pivot, x = 10 - 15 = -5.
    anchoredPosition = Vector2(left, bottom) + sizeDelta * pivot;
}

RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    const UIRect& P = parent.local;
    const Vector2 aMin = P.min() + anchorMin * P.size();
    const Vector2 aMax = P.min() + anchorMax * P.size();
    const Vector2 size = aMax - aMin + sizeDelta;
    const Vector2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    Placement out;
    out.local = {pivotPos.x - pivot.x * size.x, pivotPos.y - pivot.y * size.y, size.x, size.y};
    const Vector3& ls = transform().localScale();
    const Vector2 s{ls.x, ls.y};
    out.scale = parent.scale * s;
    // Keeps the pivot fixed while scaling. Under an unscaled parent, scale 2 about a pivot at 50
    // gives offset -50, so 50 stays at 50 and 60 goes to 70.
    out.offset = parent.offset + parent.scale * (pivotPos - pivotPos * s);
    return out;
}

namespace {
// Objects from the root canvas (exclusive) down to `self` (inclusive).
Canvas* Chain(const GameObject& self, std::vector<const GameObject*>& chain) {
    for (const Transform* t = &self.transform(); t; t = t->parent()) {
        Canvas* c = t->gameObject().GetComponent<Canvas>();
        // A canvas that is not a root does not end the climb; its object joins the chain like any
        // other.
        if (c && c->isRootCanvas()) return c;
        chain.push_back(&t->gameObject());
    }
    return nullptr;
}
}  // namespace

RectTransform::Placement RectTransform::ComputeParentPlacement() const {
    std::vector<const GameObject*> chain;
    Canvas* root = Chain(gameObject(), chain);
    Placement p = root ? root->rootPlacement() : Placement{};
    // The chain starts with this object itself, which must not count as its own parent.
    if (!chain.empty() && chain.front() == &gameObject()) chain.erase(chain.begin());
    if (root && &root->gameObject() == &gameObject()) return Placement{};
    // The chain runs upwards, so it is read backwards: each placement needs its parent's first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (auto* rt = (*it)->GetComponent<RectTransform>()) p = rt->PlaceIn(p);
    return p;
}

RectTransform::Placement RectTransform::ComputePlacement() const {
    if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rootPlacement();
    return PlaceIn(ComputeParentPlacement());
}

Canvas* RectTransform::canvas() const {
    std::vector<const GameObject*> chain;
    return Chain(gameObject(), chain);
}

#include "game/combat/WallView.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"

void WallView::Awake() { WallStatus(true); }

void WallView::WallStatus(bool status) {
    for (auto& o : wallTransforms)
        if (o) o->SetActive(status);
    for (auto& o : brokenWallTransforms)
        if (o) o->SetActive(!status);
    for (auto& o : targetTransforms)
        if (o) o->SetActive(status);
}

void WallView::DisableGroundForEmptyWall() {
    if (self || !ground) return;
    for (MeshRenderer* r : ground->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(false);
}

Transform* WallView::GetRandomPointInTarget() const {
    if (targetTransforms.empty()) return nullptr;
    const auto& r = targetTransforms[static_cast<size_t>(Random::Range(0, static_cast<int>(targetTransforms.size())))];
    return r ? &r->transform() : nullptr;
}

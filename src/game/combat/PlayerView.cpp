#include "game/combat/PlayerView.h"

#include "platform/render/MeshRenderer.h"

void PlayerView::SetBodyMaterial(const std::shared_ptr<Material>& material) {
    if (!material) return;
    if (MeshRenderer* r = skinnedMeshRenderer.get()) r->SetSharedMaterial(material);
    for (auto& ref : bodyRenderers)
        if (MeshRenderer* r = ref.get()) r->SetSharedMaterial(material);
}

void PlayerView::SetOtherMaterial(const std::shared_ptr<Material>& material) {
    if (!material) return;
    for (auto& ref : otherRenderers)
        if (MeshRenderer* r = ref.get()) r->SetSharedMaterial(material);
}

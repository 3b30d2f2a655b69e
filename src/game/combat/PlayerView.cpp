#include "game/combat/PlayerView.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/MeshRenderer.h"

Vector3 PlayerView::AgentPosition() const {
    if (NavMeshAgent* a = agent.get()) return a->transform().position();
    if (GameObject* o = agentObject.get()) return o->transform().position();
    return transform().position();
}

Vector3 PlayerView::AnimPosition() const {
    if (Animator* a = anim.get()) return a->transform().position();
    return transform().position();
}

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

/*
 * Shows one of two cue objects by the hue of the body's shared material, working the hue out again
 * only when the material pointer changes.
 */
#include "game/scene/SideLook.h"

#include "game/combat/PlayerView.h"
#include "game/style/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

void SideLook::Apply(bool self) {
    m_self = self;
    m_applied = true;
    if (selfCue) selfCue->SetActive(self);
    if (opponentCue) opponentCue->SetActive(!self);
}

void SideLook::LateUpdate() {
    PlayerView* pv = view.get();
    MeshRenderer* body = pv ? pv->skinnedMeshRenderer.get() : nullptr;
    const Material* m = body ? body->sharedMaterial().get() : nullptr;
    // Without a material both cues stay as they are, and the next frame tries again.
    if (!m || (m == m_seen && m_applied)) return;
    m_seen = m;
    const float hue = Palette::Hue(m->color);
    const bool self = hue > 170.f && hue < 290.f;  // blue
    if (!m_applied || self != m_self) Apply(self);
}

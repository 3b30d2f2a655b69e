/*
 * Ties a renderer's enabled state to its entry in the RenderSystem; with no engine or system,
 * enabling leaves it unregistered.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

// Scene teardown may destroy a component without disabling it first.
Renderer::~Renderer() {
    if (m_system) m_system->Unregister(*this);
}

void Renderer::OnEnable() {
    Engine* e = scene().engine();
    if (RenderSystem* s = e ? e->GetSystem<RenderSystem>() : nullptr) s->Register(*this);
}

void Renderer::OnDisable() {
    if (m_system) m_system->Unregister(*this);
}

// The mask keeps the shift in range: layer 33 wraps to bit 1.
std::uint32_t Renderer::layerBit() const { return 1u << (static_cast<unsigned>(gameObject().layer()) & 31u); }

/*
 * Registers the light with the engine's RenderSystem on enable, if there is one, and withdraws it
 * on disable or destruction.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

Light::~Light() {
    if (m_system) m_system->Unregister(*this);
}

void Light::OnEnable() {
    Engine* e = scene().engine();
    if (RenderSystem* s = e ? e->GetSystem<RenderSystem>() : nullptr) s->Register(*this);
}

void Light::OnDisable() {
    if (m_system) m_system->Unregister(*this);
}

Vector3 Light::direction() const { return transform().forward(); }

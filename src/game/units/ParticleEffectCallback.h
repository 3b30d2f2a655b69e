#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/pool/IPoolable.h"

class ParticleSystem;

// A pooled effect that plays each time it is handed out and goes back to its
// pool when its particles have died.
class ParticleEffectCallback : public Component, public IPoolable {
public:
    Ref<ParticleSystem> m_ParticleSystem;

    void Start() override;
    void OnSpawn() override;
    void OnDestroy() override { m_stopped.Reset(); }

private:
    void OnParticleSystemStopped();
    EventSubscription m_stopped;
};

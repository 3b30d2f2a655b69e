#include "game/units/ParticleEffectCallback.h"

#include "platform/core/GameObject.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/ParticleSystem.h"

void ParticleEffectCallback::Start() {
    if (!m_ParticleSystem) m_ParticleSystem = GetComponent<ParticleSystem>();
    if (ParticleSystem* ps = m_ParticleSystem.get())
        m_stopped = EventSubscription(ps->stopped, [this] { OnParticleSystemStopped(); });
}

void ParticleEffectCallback::OnSpawn() {
    if (ParticleSystem* ps = m_ParticleSystem.get()) {
        ps->Clear();
        ps->Play();
    }
}

void ParticleEffectCallback::OnParticleSystemStopped() {
    if (!gameObject().activeInHierarchy()) return;
    if (ObjectPool* pool = ObjectPool::PoolOf(gameObject()))
        pool->Despawn(gameObject());
    else
        gameObject().SetActive(false);
}

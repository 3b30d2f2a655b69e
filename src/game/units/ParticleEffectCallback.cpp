/*
 * Replays a particle effect on each spawn and, once its particle system reports that it has
 * stopped, hands the object back to its pool, or just deactivates it if no pool owns it.
 */
#include "game/units/ParticleEffectCallback.h"

#include "game/effects/EffectLooks.h"
#include "platform/core/GameObject.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/ParticleSystem.h"

void ParticleEffectCallback::Start() {
    if (!m_ParticleSystem) m_ParticleSystem = GetComponent<ParticleSystem>();
    if (ParticleSystem* ps = m_ParticleSystem.get())
        m_stopped = EventSubscription(ps->stopped, [this] { OnParticleSystemStopped(); });
}

void ParticleEffectCallback::OnSpawn() {
    // Every layer of the effect, not only the one that says when it is over.
    EffectLooks::Replay(gameObject());
}

void ParticleEffectCallback::OnParticleSystemStopped() {
    // A stop that arrives while the object is inactive is ignored.
    if (!gameObject().activeInHierarchy()) return;
    if (ObjectPool* pool = ObjectPool::PoolOf(gameObject()))
        pool->Despawn(gameObject());
    else
        gameObject().SetActive(false);
}

/*
 * Reuses GameObjects instead of building one per request. An instance moves between two lists:
 * waiting ones sit inactive under the pool, handed-out ones sit in m_spawned, oldest first. Spawn
 * takes a waiting instance, builds one, or at capacity may recycle the oldest; Despawn tells the
 * handlers, then Park puts the instance back. Handlers may destroy or return instances while they
 * run, so state is checked again after Notify.
 */
#include "platform/pool/ObjectPool.h"

#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/pool/IPoolable.h"

namespace {
// Marks an instance with the pool it belongs to.
class PooledInstance : public Component {
public:
    // Set by Build; PoolOf reads it, so Despawn can refuse objects of another pool.
    Ref<ObjectPool> pool;
};

// Drops references whose object has been destroyed, so that empty() and back() speak of live
// instances.
template <class T>
void Prune(std::vector<Ref<T>>& v) {
    std::erase_if(v, [](const Ref<T>& r) { return !r; });
}

bool Contains(const std::vector<Ref<GameObject>>& v, const GameObject* o) {
    for (const auto& r : v)
        if (r.get() == o) return true;
    return false;
}

void Remove(std::vector<Ref<GameObject>>& v, const GameObject* o) {
    std::erase_if(v, [o](const Ref<GameObject>& r) { return r.get() == o; });
}
}  // namespace

// Replaces any factory, but instances already waiting stay and are still handed out. If the pool
// is not yet active, Awake does the prewarming.
void ObjectPool::SetTemplate(TemplatePtr t, AssetCatalogue& catalogue) {
    m_template = std::move(t);
    m_catalogue = &catalogue;
    m_factory = nullptr;
    if (isActiveAndEnabled()) Prewarm(preload);
}

void ObjectPool::SetFactory(Factory f) {
    m_factory = std::move(f);
    m_template.reset();
    m_catalogue = nullptr;
    if (isActiveAndEnabled()) Prewarm(preload);
}

void ObjectPool::Awake() { Prewarm(preload); }

void ObjectPool::OnDestroy() {
    // Waiting instances are children and go with the pool; handed-out ones
    // belong to whoever holds them now.
    m_delayed.clear();
}

ObjectPool* ObjectPool::PoolOf(const GameObject& instance) {
    auto* p = instance.GetComponent<PooledInstance>();
    return p ? p->pool.get() : nullptr;
}

int ObjectPool::spawnedCount() const {
    int n = 0;
    for (const auto& r : m_spawned)
        if (r) ++n;
    return n;
}

int ObjectPool::despawnedCount() const {
    int n = 0;
    for (const auto& r : m_despawned)
        if (r) ++n;
    return n;
}

GameObject* ObjectPool::Build() {
    GameObject* o = nullptr;
    if (m_template && m_catalogue) {
        o = m_catalogue->Instantiate(*m_template, scene(), transform().position(), Quat::identity, &transform(), false);
    } else if (m_factory) {
        o = m_factory(scene());
        if (o) {
            o->SetActive(false);
            o->transform().SetParent(&transform(), false);
        }
    } else {
        Log::Error("pool \"{}\": no template or factory to build from", gameObject().name);
        return nullptr;
    }
    if (!o) return nullptr;
    o->AddComponent<PooledInstance>().pool = Ref<ObjectPool>(this);
    return o;
}

// Tops up the waiting instances to count rather than adding count more: with 2 waiting, a count of
// 5 and no capacity limit, it builds 3. A capacity of 0 or less means unlimited.
void ObjectPool::Prewarm(int count) {
    if (!m_template && !m_factory) return;
    Prune(m_despawned);
    Prune(m_spawned);
    while (despawnedCount() < count && (capacity <= 0 || totalCount() < capacity)) {
        GameObject* o = Build();
        if (!o) return;
        m_despawned.emplace_back(o);
    }
}

void ObjectPool::Notify(GameObject& instance, bool spawn) {
    Ref<GameObject> keep(&instance);
    for (IPoolable* p : instance.GetComponentsInChildren<IPoolable>(true)) {
        if (!keep) return;  // a handler destroyed the instance
        if (spawn)
            p->OnSpawn();
        else
            p->OnDespawn();
    }
}

// Also drops pending delayed despawns; otherwise an old timer could take the instance back from
// its next user.
void ObjectPool::Park(GameObject& instance) {
    instance.SetActive(false);
    instance.transform().SetParent(&transform(), false);
    Remove(m_spawned, &instance);
    Remove(m_unfinished, &instance);
    std::erase_if(m_delayed, [&](const Delayed& d) { return d.instance.get() == &instance; });
    m_despawned.emplace_back(&instance);
}

GameObject* ObjectPool::Spawn(const Vector3& position, const Quaternion& rotation, Transform* parent, bool activate) {
    Prune(m_despawned);
    Prune(m_spawned);
    GameObject* o = nullptr;
    if (!m_despawned.empty()) {
        o = m_despawned.back().get();
        m_despawned.pop_back();
    } else if (capacity > 0 && totalCount() >= capacity) {
        // Without recycling, a full pool answers null, so callers must check the result.
        if (whenFull != WhenFull::RecycleOldest || m_spawned.empty()) return nullptr;
        GameObject* oldest = m_spawned.front().get();
        Notify(*oldest, false);
        if (!m_spawned.empty() && m_spawned.front().get() == oldest) {
            Park(*oldest);
            // Park has just appended the instance to the waiting list; take it off again, as it is
            // handed out at once.
            m_despawned.pop_back();
            o = oldest;
        }
        if (!o) return nullptr;
    } else {
        o = Build();
        if (!o) return nullptr;
    }
    o->transform().SetParent(parent, false);
    // The pose is set before activation, so OnSpawn handlers see the final position.
    o->transform().SetPositionAndRotation(position, rotation);
    m_spawned.emplace_back(o);
    if (activate) {
        o->SetActive(true);
        Notify(*o, true);
    } else {
        // Stays inactive and unannounced until FinishSpawn.
        m_unfinished.emplace_back(o);
    }
    return o;
}

void ObjectPool::FinishSpawn(GameObject& instance) {
    // Makes a repeated call, or one after the instance was parked, do nothing.
    if (!Contains(m_unfinished, &instance)) return;
    Remove(m_unfinished, &instance);
    instance.SetActive(true);
    Notify(instance, true);
}

bool ObjectPool::Despawn(GameObject& instance, float delay) {
    if (PoolOf(instance) != this || !Contains(m_spawned, &instance)) return false;
    if (delay > 0.f) {
        m_delayed.push_back({Ref<GameObject>(&instance), Time::timeAsDouble() + delay});
        return true;
    }
    Ref<GameObject> keep(&instance);
    Notify(instance, false);
    // Parking an instance twice would list it twice and hand it to two users.
    if (keep && Contains(m_spawned, &instance)) Park(instance);
    return true;
}

void ObjectPool::DespawnAll() {
    // Iterates over a copy, because Park erases from m_spawned.
    auto out = m_spawned;
    for (auto& r : out)
        if (GameObject* o = r.get()) Despawn(*o);
}

void ObjectPool::Update() {
    if (m_delayed.empty()) return;
    const double now = Time::timeAsDouble();
    std::vector<Ref<GameObject>> due;
    for (auto& d : m_delayed)
        if (now >= d.at - 1e-9) due.push_back(d.instance);
    // Due entries leave the list before any Despawn runs, since handlers and Park can change
    // m_delayed. The 1e-9 slack absorbs rounding in the summed times.
    std::erase_if(m_delayed, [now](const Delayed& d) { return !d.instance || now >= d.at - 1e-9; });
    for (auto& r : due)
        if (GameObject* o = r.get()) Despawn(*o);
}

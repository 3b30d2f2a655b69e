#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/catalogue/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class AssetCatalogue;
class GameObject;
class Transform;

// Reuses instances of one template (or of one build function) so that a long
// stroke of units or a volley of arrows does not build objects per spawn.
// Instances waiting in the pool are inactive children of the pool's object.
// OnSpawn / OnDespawn reach every IPoolable component of the instance.
class ObjectPool : public Component {
public:
    using Factory = std::function<GameObject*(Scene&)>;

    // What to do when every instance is out and capacity is reached.
    enum class WhenFull { Fail, RecycleOldest };

    // Instances built up front when the pool wakes (or when a source is set
    // on an awake pool).
    int preload = 0;
    // Most instances alive at once, in and out of the pool; 0 = no limit.
    int capacity = 0;
    WhenFull whenFull = WhenFull::Fail;

    // Sources; the last one set wins.
    void SetTemplate(TemplatePtr t, AssetCatalogue& catalogue);
    void SetFactory(Factory f);
    const TemplatePtr& templatePtr() const { return m_template; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Hands out an instance at a world pose under parent (null: scene root).
    // activate false returns it placed but inactive, for set-up; FinishSpawn
    // then activates it and sends OnSpawn. Null when the pool is full (with
    // WhenFull::Fail) or the source cannot build.
    GameObject* Spawn(const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr,
                      bool activate = true);
    void FinishSpawn(GameObject& instance);
    // Takes an instance back now, or after delay seconds of game time.
    // False when the object is not one of this pool's spawned instances.
    bool Despawn(GameObject& instance, float delay = 0.f);
    void DespawnAll();
    // Builds instances until `count` wait in the pool (within capacity).
    void Prewarm(int count);

    // The pool an instance came from, or null.
    static ObjectPool* PoolOf(const GameObject& instance);

    int spawnedCount() const;
    int despawnedCount() const;
    int totalCount() const { return spawnedCount() + despawnedCount(); }

private:
    GameObject* Build();
    void Notify(GameObject& instance, bool spawn);
    void Park(GameObject& instance);

    TemplatePtr m_template;
    AssetCatalogue* m_catalogue = nullptr;
    Factory m_factory;
    std::vector<Ref<GameObject>> m_spawned;  // oldest first
    std::vector<Ref<GameObject>> m_despawned;
    struct Delayed {
        Ref<GameObject> instance;
        double at;
    };
    std::vector<Delayed> m_delayed;
    std::vector<Ref<GameObject>> m_unfinished;  // spawned inactive, waiting for FinishSpawn
};

#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/CoroutineScheduler.h"
#include "platform/core/GameObject.h"

class Engine;
class FrameProfiler;

// Every live GameObject, the per-frame dispatch lists and the timed routines.
// One Scene lives as long as the engine; a scene load empties it (except the
// objects kept across loads) and builds it again.
class Scene {
public:
    explicit Scene(Engine* engine = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine* engine() const { return m_engine; }
    CoroutineScheduler& coroutines() { return m_coroutines; }

    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // Deferred to the end of the frame (or of the delay, in game time).
    void Destroy(GameObject& object, float delaySeconds = 0.f);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);
    bool IsKeptOnLoad(const GameObject& object) const;

    // Lookups (active objects only unless said otherwise).
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : m_objects)
            if (o && (includeInactive || o->activeInHierarchy()))
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : m_objects)
            if (o && (includeInactive || o->activeInHierarchy())) o->GetComponents(out);
        return out;
    }
    std::vector<GameObject*> rootObjects() const;
    std::size_t objectCount() const;

    // Frame phases, in the engine's order.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    // Destroys what was destroyed this frame (and delayed destroys that are due).
    void FlushDestroyed();
    // Destroys every object that is not kept across loads.
    void ClearForLoad();
    // Calls OnApplicationFocus (focusEvent) or OnApplicationPause on every live component.
    void BroadcastApplicationEvent(bool focusEvent, bool value);

    std::size_t updateCount() const { return m_lists[0].size(); }
    // Times the components' hooks into profiler (none: untimed).
    void SetProfiler(FrameProfiler* profiler) { m_profiler = profiler; }

private:
    friend class GameObject;
    friend class Component;

    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void Register(Component& c);
    void Unregister(Component& c);
    void RunList(int list, void (Component::*hook)());
    void CompactLists();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);

    Engine* m_engine;
    FrameProfiler* m_profiler = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Component*> m_lists[3];  // Update, FixedUpdate, LateUpdate receivers
    bool m_listsDirty = false;
    int m_running = 0;
    std::vector<Ref<Component>> m_pendingStart;
    std::vector<Ref<GameObject>> m_destroyQueue;
    std::vector<Ref<Component>> m_destroyComponents;
    struct Delayed {
        Ref<GameObject> object;
        double at;
    };
    std::vector<Delayed> m_delayed;
    bool m_objectsDirty = false;
    CoroutineScheduler m_coroutines;
};

// Shorthands used by components.
inline void Destroy(GameObject& o, float delay = 0.f) { o.scene().Destroy(o, delay); }
void Destroy(Component& c);

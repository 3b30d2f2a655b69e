#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class Scene;

// A scene object: name, tag, layer, active flag, a Transform and components.
// Created and destroyed only through its Scene.
class GameObject : public Object {
public:
    std::string name;
    std::string tag = "Untagged";

    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene& scene() const { return *m_scene; }

    int layer() const { return m_layer; }
    void SetLayer(int layer);
    // Counts layer changes of every object, so that systems holding many
    // objects (physics) need not look at each one every step.
    static unsigned layerChanges() { return s_layerChanges; }
    // Sets the layer of this object and all its descendants.
    void SetLayerRecursively(int layer);
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    bool isDestroyRequested() const { return m_destroyRequested; }

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c), Component::HooksOf<T>());
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : m_transform.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Calls every handler of that name on this object's components; a
    // missing receiver is no error. Returns how many handlers ran.
    int SendMessage(std::string_view message);
    // Also on every descendant.
    int BroadcastMessage(std::string_view message);

    // Engine use.
    void OnParentChanged();

private:
    friend class Scene;
    friend class Component;

    void AttachComponent(std::unique_ptr<Component> c, std::uint8_t hooks);
    void RefreshActiveInHierarchy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        GetComponents(out);
        for (Transform* child : m_transform.children())
            child->gameObject().CollectInChildren(out, includeInactive);
    }

    Scene* m_scene;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    int m_layer = 0;
    static inline unsigned s_layerChanges = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyRequested = false;
    bool m_keepOnLoad = false;
    int m_index = -1;  // position in the scene's object list
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject->GetComponentInParent<T>();
}

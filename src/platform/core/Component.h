#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/CoroutineScheduler.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

// A behaviour attached to a GameObject. Override the hooks you need; the scene
// calls Update, FixedUpdate and LateUpdate only on components whose class
// overrides them, so idle components cost nothing per frame. Hooks must be
// public overrides.
//
// Order for one component:
//   Awake        once, when its object is first active in the hierarchy
//   OnEnable     each time it becomes enabled and active
//   Start        once, before its first FixedUpdate or Update
//   FixedUpdate  every physics step (before the physics world steps)
//   OnTrigger*/OnCollision*  after each physics step, for its object's colliders
//   Update       every frame
//   (timed routines resume here)
//   LateUpdate   every frame, after all Updates and routines
//   OnDisable    each time it stops being enabled and active
//   OnDestroy    once, at the end of the frame in which it was destroyed
//   OnApplicationFocus / OnApplicationPause  when the app loses or regains the
//                foreground (window focus, minimising, a full-screen ad)
// Enabling walks parents before children; disabling and destruction walk
// children first, in reverse order.
class Component : public Object {
public:
    virtual ~Component();

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnCollisionExit(Collision&) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    CoroutineId StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    // Subscribes handler to ev until this component is disabled or destroyed,
    // whichever comes first (call it from OnEnable). Handlers keep the order
    // they were added in; one removed during a raise is not called again.
    template <class... A, class F>
    void Listen(Event<A...>& ev, F&& handler) {
        m_listens.push_back(ev.Subscribe(typename Event<A...>::Listener(std::forward<F>(handler))));
    }
    std::size_t listenCount() const { return m_listens.size(); }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Named messages: SendMessage(name) on the object calls these handlers.
    void RegisterMessage(std::string_view name, std::function<void()> handler);
    bool HandleMessage(std::uint32_t nameHash);

    // Flags of the per-frame hooks that the concrete class overrides.
    enum Hook : std::uint8_t { HookUpdate = 1, HookFixedUpdate = 2, HookLateUpdate = 4, HookApplication = 8 };
    template <class T>
    static constexpr std::uint8_t HooksOf() {
        std::uint8_t f = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) f |= HookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) f |= HookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) f |= HookLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)> ||
                      !std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>)
            f |= HookApplication;
        return f;
    }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend class CoroutineScheduler;

    GameObject* m_gameObject = nullptr;
    std::uint8_t m_hooks = 0;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;  // enabled and active: OnEnable ran, OnDisable not yet
    bool m_destroyRequested = false;
    int m_slot[3] = {-1, -1, -1};  // positions in the scene's dispatch lists
    int m_routineCount = 0;
    std::vector<std::pair<std::uint32_t, std::function<void()>>> m_messages;
    std::vector<EventSubscription> m_listens;
};

std::uint32_t HashName(std::string_view name);

/*
 * Owns the game objects and drives their components through waking, starting, the per-frame hooks
 * and destruction. Activation puts a component in the dispatch lists its hook bits ask for and
 * queues its Start; RunStarts drains that queue, and the list passes skip what has not started.
 * Destroy requests are queued, and FlushDestroyed later runs the hooks and frees the memory.
 * Removed entries first become null instead of being erased, so the indices kept in components and
 * objects stay right until a compaction closes the gaps.
 */
#include "platform/core/Scene.h"

#include "platform/core/FrameProfiler.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
// The position here is the list number: it indexes m_lists and a component's m_slot, and RunList
// is called with it.
constexpr Component::Hook kListHooks[3] = {Component::HookUpdate, Component::HookFixedUpdate,
                                           Component::HookLateUpdate};
}

Scene::Scene(Engine* engine) : m_engine(engine) {}

Scene::~Scene() {
    // Tear down without hooks: the process or test is ending.
    m_coroutines.StopEverything();
    for (auto& l : m_lists) l.clear();
    m_objects.clear();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *o;
    // The object remembers its own place in m_objects, so DestroyNow can free it without a search;
    // FlushDestroyed rewrites the index when it closes gaps.
    ref.m_index = static_cast<int>(m_objects.size());
    m_objects.push_back(std::move(o));
    if (parent) {
        ref.m_transform.SetParent(parent, false);
    }
    return ref;
}

// Awake runs once, even for a disabled component, then OnEnable, then registration. The state is
// tested again after each hook because the hook may have undone it.
void Scene::ActivateComponent(Component& c) {
    GameObject& o = c.gameObject();
    // Nothing on its way out wakes again (a hook of its destruction may reactivate it).
    if (!o.m_activeInHierarchy || c.m_destroyRequested || o.m_destroyRequested) return;
    if (!c.m_awoken) {
        // Set before the call, so that an activation from inside Awake does not run it a second
        // time.
        c.m_awoken = true;
        c.Awake();
        if (!o.m_activeInHierarchy) return;  // Awake deactivated its object
    }
    if (!c.m_enabled || c.m_live) return;
    // Set before OnEnable, so that a disable from inside the hook gets through DeactivateComponent
    // and shows in the test below.
    c.m_live = true;
    c.OnEnable();
    if (!c.m_live) return;  // OnEnable disabled it again
    Register(c);
    // Switching a component off and on before its Start can queue it twice; RunStarts skips the
    // second entry by m_started.
    if (!c.m_started) m_pendingStart.emplace_back(&c);
}

void Scene::DeactivateComponent(Component& c) {
    if (!c.m_live) return;
    // Cleared before OnDisable, so a nested call returns at once. The listens go after the hook,
    // which also drops those added in it.
    c.m_live = false;
    Unregister(c);
    c.OnDisable();
    c.m_listens.clear();
}

void Scene::Register(Component& c) {
    for (int k = 0; k < 3; ++k)
        if ((c.m_hooks & kListHooks[k]) && c.m_slot[k] < 0) {
            c.m_slot[k] = static_cast<int>(m_lists[k].size());
            m_lists[k].push_back(&c);
        }
}

void Scene::Unregister(Component& c) {
    for (int k = 0; k < 3; ++k)
        if (c.m_slot[k] >= 0) {
            // Nulled, not erased: a pass may be walking this list by index, and the other
            // components' slots must keep pointing at themselves.
            m_lists[k][static_cast<size_t>(c.m_slot[k])] = nullptr;
            c.m_slot[k] = -1;
            m_listsDirty = true;
        }
}

// Closes the gaps and keeps the order: [A, null, C] becomes [A, C] and C's slot goes from 2 to 1.
// While a pass runs it does nothing and the dirty flag stays set for a later call.
void Scene::CompactLists() {
    if (!m_listsDirty || m_running > 0) return;
    for (int k = 0; k < 3; ++k) {
        auto& l = m_lists[k];
        size_t w = 0;
        for (size_t r = 0; r < l.size(); ++r)
            if (l[r]) {
                l[r]->m_slot[k] = static_cast<int>(w);
                l[w++] = l[r];
            }
        l.resize(w);
    }
    m_listsDirty = false;
}

void Scene::RunStarts() {
    // Start may enable more components: run until none is pending.
    while (!m_pendingStart.empty()) {
        // The batch is taken out first, because a Start that enables components appends to
        // m_pendingStart during this loop.
        auto pending = std::move(m_pendingStart);
        m_pendingStart.clear();
        for (auto& r : pending) {
            Component* c = r.get();
            // A component disabled before its turn is dropped here; as m_started is still false,
            // its next activation queues it again.
            if (!c || c->m_started || !c->m_live) continue;
            c->m_started = true;
            c->Start();
        }
    }
}

void Scene::RunList(int list, void (Component::*hook)()) {
    ++m_running;
    // Walked by index, not iterator: a hook may register components, and the push_back can move
    // the list's storage.
    auto& l = m_lists[list];
    const size_t n = l.size();  // components registered during the pass wait for the next one
    if (!m_profiler) {
        for (size_t i = 0; i < n; ++i) {
            Component* c = l[i];
            if (c && c->m_started) (c->*hook)();
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            Component* c = l[i];
            if (!c || !c->m_started) continue;
            // typeid of the object gives its concrete class, so times add up per component type.
            const std::type_index type(typeid(*c));
            const auto t0 = FrameProfiler::Clock::now();
            (c->*hook)();
            m_profiler->components[type] += FrameProfiler::Since(t0);
        }
    }
    --m_running;
    CompactLists();
}

void Scene::RunFixedUpdate() { RunList(1, &Component::FixedUpdate); }
void Scene::RunUpdate() { RunList(0, &Component::Update); }
void Scene::RunLateUpdate() { RunList(2, &Component::LateUpdate); }

void Scene::Destroy(GameObject& object, float delaySeconds) {
    if (object.m_destroyRequested) return;
    if (delaySeconds > 0.f) {
        // A delayed object is not marked yet, so a plain Destroy can still take it earlier. The
        // due time is in game time and so follows the time scale.
        m_delayed.push_back({Ref<GameObject>(&object), Time::timeAsDouble() + delaySeconds});
        return;
    }
    object.m_destroyRequested = true;
    m_destroyQueue.emplace_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component.m_destroyRequested) return;
    component.m_destroyRequested = true;
    m_destroyComponents.emplace_back(&component);
}

void Destroy(Component& c) { c.scene().Destroy(c); }

// The mark goes on the root because loads keep or destroy whole trees; IsKeptOnLoad reads it from
// whatever root the object has when asked.
void Scene::DontDestroyOnLoad(GameObject& object) { object.transform().root()->gameObject().m_keepOnLoad = true; }

bool Scene::IsKeptOnLoad(const GameObject& object) const {
    const Transform* t = &object.transform();
    while (t->parent()) t = t->parent();
    return t->gameObject().m_keepOnLoad;
}

// Runs the hooks but frees nothing; the caller does that. OnDestroy is left out for a component
// that never had its Awake.
void Scene::DestroyComponentNow(Component& c) {
    m_coroutines.StopAll(c);
    DeactivateComponent(c);
    if (c.m_awoken) c.OnDestroy();
    c.m_listens.clear();  // also those added while disabled
}

// Works in two passes: first the hooks of the whole subtree, then the freeing, so a hook can still
// reach the other objects of its tree.
void Scene::DestroyNow(GameObject& root) {
    // Children first, in reverse order; the whole subtree goes.
    std::vector<Ref<GameObject>> order;
    std::vector<GameObject*> stack{&root};
    std::vector<GameObject*> pre;
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        pre.push_back(o);
        // Marked before any hook runs, so nothing in the subtree can be activated or queued for
        // destruction again.
        o->m_destroyRequested = true;
        for (Transform* c : o->m_transform.children()) stack.push_back(&c->gameObject());
    }
    // With children A and B the stack yields root, B, A; reversed, the order is A, B, root.
    for (auto it = pre.rbegin(); it != pre.rend(); ++it) order.emplace_back(*it);

    for (auto& r : order) {
        GameObject* o = r.get();
        if (!o) continue;
        for (size_t i = o->m_components.size(); i-- > 0;) DestroyComponentNow(*o->m_components[i]);
    }
    // The last entry is the root; it leaves its surviving parent before anything is freed.
    if (GameObject* o = order.back().get()) o->m_transform.SetParent(nullptr, false);
    for (auto& r : order) {
        GameObject* o = r.get();
        if (!o) continue;
        // Detach children that hooks may have attached meanwhile, then free.
        for (Transform* c : std::vector<Transform*>(o->m_transform.children()))
            if (!c->gameObject().m_destroyRequested) c->SetParent(nullptr, true);
        // The links are cut directly rather than through SetParent, so OnParentChanged is not
        // called on an object about to be freed.
        if (o->m_transform.parent()) std::erase(o->m_transform.parent()->m_children, &o->m_transform);
        o->m_transform.m_parent = nullptr;
        o->m_transform.m_children.clear();
        // Only the slot is emptied; erasing it would shift the objects behind it and make their
        // m_index wrong.
        m_objects[static_cast<size_t>(o->m_index)].reset();
        m_objectsDirty = true;
    }
}

void Scene::FlushDestroyed() {
    const double now = Time::timeAsDouble();
    // The small tolerance keeps rounding in the summed clock from putting a due object off by a
    // frame. Resetting the handle lets the erase below remove the entry along with those whose
    // object is already gone.
    for (auto& d : m_delayed)
        if (d.object && now >= d.at - 1e-9) {
            GameObject* o = d.object.get();
            d.object.reset();
            Destroy(*o);
        }
    std::erase_if(m_delayed, [](const Delayed& d) { return !d.object; });

    // Destruction hooks may destroy more: loop until nothing is queued.
    while (!m_destroyQueue.empty() || !m_destroyComponents.empty()) {
        // Both queues are moved out before use, since hooks may add to them; the outer loop picks
        // up what they add.
        auto comps = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c->gameObject().m_destroyRequested) continue;  // goes with its object
            DestroyComponentNow(*c);
            auto& list = c->gameObject().m_components;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
        }
        auto objs = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        for (auto& r : objs)
            if (GameObject* o = r.get()) DestroyNow(*o);
    }

    // Done once after the queues are empty. Survivors keep their relative order, which Find and
    // the other lookups walk.
    if (m_objectsDirty) {
        size_t w = 0;
        for (size_t r = 0; r < m_objects.size(); ++r)
            if (m_objects[r]) {
                m_objects[r]->m_index = static_cast<int>(w);
                m_objects[w++] = std::move(m_objects[r]);
            }
        m_objects.resize(w);
        m_objectsDirty = false;
    }
    CompactLists();
}

void Scene::ClearForLoad() {
    for (GameObject* root : rootObjects())
        if (!root->m_keepOnLoad) Destroy(*root);
    // Delayed destroys still waiting are dropped, those of kept objects included.
    m_delayed.clear();
    FlushDestroyed();
}

void Scene::BroadcastApplicationEvent(bool focusEvent, bool value) {
    // Hooks may create or destroy objects: walk a snapshot of live components.
    std::vector<Ref<Component>> targets;
    for (auto& o : m_objects)
        if (o && o->activeInHierarchy())
            for (auto& c : o->m_components)
                if ((c->m_hooks & Component::HookApplication) && c->m_live) targets.emplace_back(c.get());
    // An earlier hook may have destroyed or disabled a later target, so each is tested again
    // before its call.
    for (auto& r : targets) {
        Component* c = r.get();
        if (!c || !c->m_live) continue;
        if (focusEvent)
            c->OnApplicationFocus(value);
        else
            c->OnApplicationPause(value);
    }
}

// The first active match in m_objects order wins. Slots can be null between DestroyNow and the
// compaction, hence the test on o.
GameObject* Scene::Find(std::string_view name) const {
    for (auto& o : m_objects)
        if (o && o->activeInHierarchy() && o->name == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (o && o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (o && !o->m_transform.parent()) out.push_back(o.get());
    return out;
}

std::size_t Scene::objectCount() const {
    size_t n = 0;
    for (auto& o : m_objects)
        if (o) ++n;
    return n;
}

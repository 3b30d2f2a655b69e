#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), m_scene(&scene), m_transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    const int l = std::clamp(layer, 0, 31);
    if (l != m_layer) ++s_layerChanges;
    m_layer = l;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : m_transform.children()) c->gameObject().SetLayerRecursively(layer);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, std::uint8_t hooks) {
    c->m_gameObject = this;
    c->m_hooks = hooks;
    Component& ref = *c;
    m_components.push_back(std::move(c));
    if (m_activeInHierarchy) m_scene->ActivateComponent(ref);
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() { RefreshActiveInHierarchy(); }

namespace {
// Objects whose active-in-hierarchy state changes, parents before children.
// An object that keeps its state keeps its whole subtree's.
void CollectChanging(GameObject& o, bool parentActive, std::vector<GameObject*>& out) {
    const bool now = o.activeSelf() && parentActive;
    if (now == o.activeInHierarchy()) return;
    out.push_back(&o);
    for (Transform* c : o.transform().children()) CollectChanging(c->gameObject(), now, out);
}
}  // namespace

void GameObject::RefreshActiveInHierarchy() {
    const bool parentActive = !m_transform.parent() || m_transform.parent()->gameObject().activeInHierarchy();
    const bool target = m_activeSelf && parentActive;
    if (target == m_activeInHierarchy) return;

    // Parents first (pre-order) for enabling; children first, reversed, for disabling.
    // Hooks may change the hierarchy again while this runs (a nested change is
    // carried out at once); each object and component is looked at afresh
    // before its hook, so whatever the last change asked for is what holds.
    std::vector<GameObject*> changing;
    CollectChanging(*this, parentActive, changing);
    std::vector<Ref<GameObject>> refs(changing.begin(), changing.end());
    for (GameObject* o : changing) o->m_activeInHierarchy = target;
    if (target) {
        for (auto& r : refs) {
            GameObject* o = r.get();
            if (!o || !o->m_activeInHierarchy) continue;
            for (size_t i = 0; i < o->m_components.size(); ++i) m_scene->ActivateComponent(*o->m_components[i]);
        }
    } else {
        for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
            GameObject* o = it->get();
            if (!o) continue;
            for (size_t i = o->m_components.size(); i-- > 0 && !o->m_activeInHierarchy;) {
                Component& c = *o->m_components[i];
                m_scene->coroutines().StopAll(c);
                m_scene->DeactivateComponent(c);
            }
        }
    }
}

int GameObject::SendMessage(std::string_view message) {
    const std::uint32_t h = HashName(message);
    int n = 0;
    // Handlers may add components: walk by index.
    for (size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i]->HandleMessage(h)) ++n;
    return n;
}

int GameObject::BroadcastMessage(std::string_view message) {
    int n = SendMessage(message);
    auto children = m_transform.children();
    for (Transform* c : children) n += c->gameObject().BroadcastMessage(message);
    return n;
}

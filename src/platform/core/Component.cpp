/*
 * Connects a component to its object and scene. Transform, activation and timed routines all go
 * through m_gameObject, which starts null and must be set first. Messages stay in the component as
 * pairs of name hash and handler, so sending one compares integers, not strings.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

Component::~Component() = default;

Transform& Component::transform() const { return m_gameObject->transform(); }
Scene& Component::scene() const { return m_gameObject->scene(); }

bool Component::isActiveAndEnabled() const { return m_enabled && m_gameObject->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Stored before the scene is told, so isActiveAndEnabled already gives the new answer in code
    // the scene runs.
    m_enabled = enabled;
    if (enabled)
        scene().ActivateComponent(*this);
    else
        scene().DeactivateComponent(*this);
}

CoroutineId Component::StartCoroutine(Coroutine routine) { return scene().coroutines().Start(*this, std::move(routine)); }
void Component::StopCoroutine(CoroutineId id) { scene().coroutines().Stop(id); }
void Component::StopAllCoroutines() { scene().coroutines().StopAll(*this); }

void Component::RegisterMessage(std::string_view name, std::function<void()> handler) {
    m_messages.emplace_back(HashName(name), std::move(handler));
}

bool Component::HandleMessage(std::uint32_t nameHash) {
    bool handled = false;
    // Several handlers may share a name; each match runs, in the order registered.
    for (auto& [h, fn] : m_messages)
        if (h == nameHash) {
            fn();
            handled = true;
        }
    return handled;
}

std::uint32_t HashName(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : name) {
        h ^= ch;
        h *= 16777619u;
    }
    return h;
}

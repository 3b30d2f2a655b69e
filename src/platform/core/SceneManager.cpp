/*
 * Maps build indices to builder functions and loads in two steps: LoadScene records a valid index,
 * and ProcessPendingLoad later empties the scene and runs the builder.
 */
#include "platform/core/SceneManager.h"

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    m_builders[buildIndex] = {std::move(name), std::move(builder)};
}

void SceneManager::LoadScene(int buildIndex) {
    if (!Has(buildIndex)) {
        Log::Error("LoadScene: no scene with build index {}", buildIndex);
        return;
    }
    // A later request before the load replaces this one.
    m_pending = buildIndex;
}

const std::string& SceneManager::activeSceneName() const {
    static const std::string none;
    auto it = m_builders.find(m_active);
    return it == m_builders.end() ? none : it->second.name;
}

bool SceneManager::ProcessPendingLoad(Scene& scene, const std::function<void(bool)>& notify) {
    if (m_pending < 0) return false;
    const int index = m_pending;
    // Cleared before any callback runs, so a LoadScene made from one stays pending for the next
    // call.
    m_pending = -1;
    if (notify) notify(true);
    scene.ClearForLoad();
    m_active = index;
    ++m_loads;
    m_builders.at(index).build(scene);
    if (notify) notify(false);
    sceneLoaded.Raise(index);
    return true;
}

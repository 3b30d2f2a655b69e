#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/core/Event.h"

class Scene;

// Scenes by build index, each made by a builder function. A load happens at
// the end of the frame in which it was asked for: every object not kept across
// loads is destroyed, the builder runs (its objects wake and enable), then
// sceneLoaded is raised; Start runs in the next frame as usual.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    void Register(int buildIndex, std::string name, Builder builder);
    bool Has(int buildIndex) const { return m_builders.count(buildIndex) != 0; }
    void LoadScene(int buildIndex);
    bool hasPendingLoad() const { return m_pending >= 0; }
    int activeSceneIndex() const { return m_active; }
    const std::string& activeSceneName() const;
    int loadCount() const { return m_loads; }

    Event<int> sceneLoaded;

    // Engine use: performs a requested load.
    bool ProcessPendingLoad(Scene& scene, const std::function<void(bool before)>& notify);

private:
    struct Entry {
        std::string name;
        Builder build;
    };
    std::map<int, Entry> m_builders;
    int m_pending = -1;
    int m_active = -1;
    int m_loads = 0;
};

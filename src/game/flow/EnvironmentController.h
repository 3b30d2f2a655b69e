#pragma once
#include <string>
#include <vector>

#include "game/scene/ContentDefs.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Component.h"

class EnvironmentView;
class NotifyOnDestroy;

// Spawns the current environment (visual theme) at scene start, tints the
// cameras for it, moves to the next environment every fifth level and
// wraps around after the last one, counting the wraps.
class EnvironmentController : public Component {
public:
    static constexpr const char* KEY_ENVIRONMENT = "key_environment";
    static constexpr const char* KEY_ENVIRONMENT_CYCLE = "key_environment_cycle";
    // The environment that gets the night background.
    static constexpr int kNightEnvironmentIndex = 3;

    std::vector<AssetReference> m_EnvironmentAssetReferences;
    Ref<EnvironmentView> m_currentEnvironment;
    AssetReference m_EnvironmentMapAssetRef;
    TemplatePtr m_EnvironmentMap;
    std::vector<std::string> m_EnvironmentIconSprites;
    std::vector<std::string> m_LevelIconSprites;
    std::vector<std::string> m_EnvironmentMapSprites;
    // Receives the spawned environment's lighting profile and surface.
    LightDef volume;
    Ref<GameObject> navMeshSurface;
    WalkableDef walkable;
    Color cameraDayColor{0.56f, 0.78f, 0.94f, 1.f};
    Color cameraNightColor{0.08f, 0.1f, 0.22f, 1.f};
    bool m_IsToRuntimeNavMeshBaked = false;
    bool m_IsToVisualizeNavMesh = false;
    // The colour SetCameraColor gave the cameras last.
    Color currentCameraColor;

    int TotalEnvironmentCount() const { return m_totalEnvironmentCount; }
    static int GetCurrentEnvironmentIndex();
    static int EnvironmentCycle();
    static void SetEnvironmentCycle(int value);

    void Awake() override;
    void Start() override;

    // Called with the saved level index about to be played: changes the
    // environment only when it is a multiple of 5.
    void SetNextEnvironmentIndex(int level);
    void Spawn(int index);
    void LoadEnvironment() { Spawn(GetCurrentEnvironmentIndex()); }
    void LoadMap();
    void SetCameraColor();
    // Builds the walkable surface again from the scene (after the player's
    // castle is placed); shows it when asked.
    void BuildNavMesh();
    // Draws the navigation mesh's triangles, one colour per area.
    void ShowNavMesh();
    void RemoveMapRef();
    void Remove(const AssetReference& ref, NotifyOnDestroy& obj);

    int spawnRequests() const { return m_spawnRequests; }

private:
    int m_totalEnvironmentCount = 0;
    int m_spawnRequests = 0;
    Ref<GameObject> m_navMeshView;
    AssetHandle m_spawnHandle, m_mapHandle;
};

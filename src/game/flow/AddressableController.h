#pragma once
#include <map>
#include <vector>

#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class NotifyOnDestroy;

// A parameterless event that starts with one empty handler.
inline Event<> EventWithEmptyHandler() {
    Event<> e;
    e.Add([] {});
    return e;
}

// Loads the 14 unit templates and then the 4 wall templates from the asset
// catalogue, one at a time, keeps them by index and announces each finished
// set. Also declares the other start-up events of the scene so that the
// loading cover can wait for all of them.
class AddressableController : public Component {
public:
    // Unit templates in UnitType order (entry 0 is Shield_Man), wall
    // templates in WallType order (Wall, RoundTower, SquareTower, Gate).
    std::vector<AssetReference> m_playerAssetReferences;
    std::vector<AssetReference> m_WallAssetReferences;
    int m_TotalPlayerCount = 0;
    int m_TotalWallCount = 0;
    std::map<int, TemplatePtr> loadedPlayerRefs;
    std::map<int, TemplatePtr> loadedWallRefs;
    AssetHandle oparationHandle;
    bool isDebugEnable = true;

    // Each starts with one empty handler, so raising needs no test.
    static inline Event<> OnPlayersDoneLoaded = EventWithEmptyHandler();
    static inline Event<> OnWallsDoneLoaded = EventWithEmptyHandler();
    static inline Event<> OnLevelIsLoaded = EventWithEmptyHandler();
    static inline Event<> OnEnvironmentIsLoaded = EventWithEmptyHandler();
    static inline Event<> OnEnvironmentMapIsLoaded = EventWithEmptyHandler();
    static inline Event<> OnEnvironmentMapSpawned = EventWithEmptyHandler();
    static inline Event<> OnDoneLoadingEverything = EventWithEmptyHandler();

    void Start() override;

    // The unit template for UnitType t is index t - 1; none when not loaded.
    TemplatePtr GetPlayerPrefab(int index) const;
    // The wall template for WallType w is index w - 1; none when not loaded.
    TemplatePtr GetWallPrefab(int index) const;
    // Loads one template into `out` (none on a bad index, reference or load).
    Coroutine Load(AssetReference assetReference, int index, int totalCount, const char* kind, TemplatePtr& out);
    // Releases the catalogue instance of obj's object.
    void Remove(const AssetReference& assetReference, NotifyOnDestroy& obj);

    AssetCatalogue* catalogue() const;

private:
    Coroutine LoadAll();
};

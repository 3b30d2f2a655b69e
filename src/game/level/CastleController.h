#pragma once
#include <vector>

#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

class WallView;

// Answers once per scene, right after the environment has spawned, whether
// this level gives the player a castle of their own; on such a level places
// the castle, hands its walls to the player's wall roster and rebuilds the
// walkable surface around it. OnCastleSpawn announces the answer: the
// loading cover and the level's units wait for it.
class CastleController : public Component {
public:
    bool m_IsToActiveCastle = false;
    bool m_IsToUseNewLogic = true;
    int m_LevelMultiplaerToActivate = 0;
    AssetReference castelAssetReference;
    Vector3 m_CastelPosition{0.f, 0.f, -32.2f};
    Vector3 m_CastelScale{0.75f, 0.3f, 0.75f};
    std::vector<Ref<WallView>> castelWalls;

    static Event<> OnCastleSpawn;

    // Called once the environment has spawned.
    void CastleStatus();
    bool IsToActivateCastel() const;
    static bool IsCastleLevel(bool active, bool newLogic, int period, int levelIndex);
    void CastleActiveStatus(bool status);
    // The castle's walls become the player's wall roster (a castle without walls leaves it).
    void SetWalls();

    // The placed castle, once it stands.
    GameObject* castle() const { return m_castle.get(); }
    // The question of this scene has been answered (OnCastleSpawn raised).
    bool isSettled() const { return m_settled; }

    void OnDestroy() override;

private:
    void OnCastleCreated(GameObject& castle);
    // The level plays as an ordinary one rather than waiting for ever.
    void PlayWithoutCastle();
    void Settle();

    Ref<GameObject> m_castle;
    AssetHandle m_spawnHandle;
    bool m_holdsCastle = false;
    bool m_settled = false;
};

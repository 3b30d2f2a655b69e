#pragma once
#include "platform/catalogue/AssetReference.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

// Answers whether this level gives the player a castle of their own and
// announces the answer (OnCastleSpawn), which the loading cover waits for.
// Castle levels are off in the authored settings; placing the castle comes
// with the castle levels themselves.
class CastleController : public Component {
public:
    bool m_IsToActiveCastle = false;
    bool m_IsToUseNewLogic = true;
    int m_LevelMultiplaerToActivate = 0;
    AssetReference castelAssetReference;
    Vector3 m_CastelPosition{0.f, 0.f, -32.2f};
    Vector3 m_CastelScale{0.75f, 0.3f, 0.75f};

    static Event<> OnCastleSpawn;

    // Called once the environment has spawned.
    void CastleStatus();
    bool IsToActivateCastel() const;
    static bool IsCastleLevel(bool active, bool newLogic, int period, int levelIndex);
    void CastleActiveStatus(bool status);
};

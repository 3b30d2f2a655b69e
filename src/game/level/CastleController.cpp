#include "game/level/CastleController.h"

#include "game/flow/AddressableController.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "platform/core/Log.h"

Event<> CastleController::OnCastleSpawn = EventWithEmptyHandler();

void CastleController::CastleStatus() { CastleActiveStatus(IsToActivateCastel()); }

bool CastleController::IsToActivateCastel() const {
    return IsCastleLevel(m_IsToActiveCastle, m_IsToUseNewLogic, m_LevelMultiplaerToActivate,
                         LevelController::GetCurrentLevelIndex());
}

bool CastleController::IsCastleLevel(bool active, bool newLogic, int period, int i) {
    if (!active) return false;
    if (newLogic) return i == 8 || i == 12;
    if (i + 1 < 1 || period == 0) return false;
    return (i + 1) % period == 0;
}

void CastleController::CastleActiveStatus(bool status) {
    GlobalData::isInPlayerCastleLevel = status;
    if (!status) {
        OnCastleSpawn.Raise();
        return;
    }
    if (!castelAssetReference.RuntimeKeyIsValid()) {
        Log::Warn("castle level {} has no castle template to place", LevelController::GetCurrentLevelIndex());
        return;
    }
    // Until castles can be placed the level plays without one rather than staying covered.
    Log::Warn("castle levels are not built yet; level {} plays without its castle",
              LevelController::GetCurrentLevelIndex());
    GlobalData::isInPlayerCastleLevel = false;
    OnCastleSpawn.Raise();
}

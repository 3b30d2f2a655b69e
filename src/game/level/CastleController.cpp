/*
 * Decides whether the saved level has a player castle, and spawns and sets it up if so.
 * CastleStatus starts the work: it sets the global castle flag, and on a castle level requests the
 * template asynchronously. A missing template, a failed spawn or a file of the wrong kind falls
 * back to playing without a castle. These outcomes, like success, end in Settle, because
 * LevelController holds the level back until that event.
 */
#include "game/level/CastleController.h"

#include "game/combat/PlayerController.h"
#include "game/combat/WallView.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

Event<> CastleController::OnCastleSpawn = EventWithEmptyHandler();

namespace {
AssetCatalogue* CatalogueOf(const Component& c) {
    Engine* e = c.scene().engine();
    return e ? e->GetSystem<AssetCatalogue>() : nullptr;
}
}  // namespace

void CastleController::CastleStatus() { CastleActiveStatus(IsToActivateCastel()); }

bool CastleController::IsToActivateCastel() const {
    return IsCastleLevel(m_IsToActiveCastle, m_IsToUseNewLogic, m_LevelMultiplaerToActivate,
                         LevelController::GetCurrentLevelIndex());
}

// The new logic picks indices 8 and 12, the ninth and thirteenth levels, and ignores the period.
// Otherwise a period of 5 gives index 4 a castle (5 % 5 = 0) and index 5 none (6 % 5 = 1). A
// period of 0 is refused before it can divide.
bool CastleController::IsCastleLevel(bool active, bool newLogic, int period, int i) {
    if (!active) return false;
    if (newLogic) return i == 8 || i == 12;
    if (i + 1 < 1 || period == 0) return false;
    return (i + 1) % period == 0;
}

void CastleController::CastleActiveStatus(bool status) {
    GlobalData::isInPlayerCastleLevel = status;
    if (!status) {
        Settle();
        return;
    }
    const int level = LevelController::GetCurrentLevelIndex();
    if (!castelAssetReference.RuntimeKeyIsValid()) {
        Log::Error("castle level {}: no castle template is set; the level plays without a castle", level);
        PlayWithoutCastle();
        return;
    }
    AssetCatalogue* cat = CatalogueOf(*this);
    if (!cat) {
        Log::Error("{}: /: no asset catalogue; level {} plays without a castle", castelAssetReference.key, level);
        PlayWithoutCastle();
        return;
    }
    // Created as a child of this object, which lets OnCastleCreated find its walls from here.
    m_spawnHandle = cat->InstantiateAsync(castelAssetReference, scene(), m_CastelPosition, Quat::identity, &transform());
    Ref<CastleController> self(this);
    m_spawnHandle->Completed.Add([self, level](AsyncOperation& op) {
        CastleController* cc = self.get();
        if (!cc) return;
        GameObject* castle = op.instance();
        if (!op.succeeded() || !castle) {
            for (const ContentError& e : op.errors()) Log::Error("{}", e.ToString());
            Log::Error("castle level {}: the castle could not be made; the level plays without it", level);
            cc->PlayWithoutCastle();
            return;
        }
        if (op.result()->kind() != "castle") {
            Log::Error("{}: /kind: a \"{}\" file is no castle; level {} plays without a castle", op.reference().key,
                       op.result()->kind(), level);
            // The wrong object already exists, so it is given back before the level goes on
            // without it.
            if (AssetCatalogue* cat = CatalogueOf(*cc)) cat->ReleaseInstance(*castle);
            cc->PlayWithoutCastle();
            return;
        }
        cc->OnCastleCreated(*castle);
    });
}

void CastleController::OnCastleCreated(GameObject& castle) {
    m_castle = Ref<GameObject>(&castle);
    m_holdsCastle = true;
    castle.name = "PlayerCastle";
    castle.transform().SetLocalScale(m_CastelScale);
    castelWalls.clear();
    // The search starts at this object, so it has to come before the castle is detached below.
    for (WallView* w : gameObject().GetComponentsInChildren<WallView>(true)) {
        w->self = true;
        w->gameObject().SetActive(true);
        castelWalls.emplace_back(w);
    }
    SetWalls();
    // Detached with its world placement kept; the navigation mesh is built after that, with the
    // walls active and the castle in its final place.
    castle.transform().SetParent(nullptr, true);
    if (Controller* c = Controller::self())
        if (EnvironmentController* env = c->environmentController()) env->BuildNavMesh();
    Settle();
}

// A castle without walls leaves the player's wall list as it was.
void CastleController::SetWalls() {
    if (castelWalls.empty()) return;
    Controller* c = Controller::self();
    PlayerController* pc = c ? c->playerController() : nullptr;
    if (pc) pc->selfWalls = castelWalls;
}

void CastleController::PlayWithoutCastle() {
    // Takes back the flag set at the start, before the event lets the level's units read it.
    GlobalData::isInPlayerCastleLevel = false;
    Settle();
}

// Also raised when there is no castle: the event means that the question is answered. The flag is
// set first, so handlers see it.
void CastleController::Settle() {
    m_settled = true;
    OnCastleSpawn.Raise();
}

// The castle was detached, so it is released explicitly here, and once only. If the instance is
// gone or its release fails, the reference is released instead.
void CastleController::OnDestroy() {
    if (!m_holdsCastle || !castelAssetReference.RuntimeKeyIsValid()) return;
    m_holdsCastle = false;
    AssetCatalogue* cat = CatalogueOf(*this);
    if (!cat) return;
    if (GameObject* c = m_castle.get(); c && cat->ReleaseInstance(*c)) return;
    cat->Release(castelAssetReference);
}

#include "game/level/LevelView.h"

#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/combat/WallView.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/LevelController.h"
#include "game/level/LevelNode.h"
#include "game/level/WallNode.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshSurface.h"

namespace {
AddressableController* Addressables() {
    Controller* c = Controller::self();
    return c ? c->addressableController() : nullptr;
}
}  // namespace

void LevelView::Start() { LoadLevelElements(); }

void LevelView::SetReferences() {
    levelNodes = gameObject().GetComponentsInChildren<LevelNode>(true);
    wallNodes = gameObject().GetComponentsInChildren<WallNode>(true);
    for (LevelNode* n : levelNodes) n->GetSpawnPosition();
    for (WallNode* n : wallNodes) n->GetSpawnPosition();
}

void LevelView::LoadLevelElements() {
    SpawnWalls();
    SpawnUnits();
    HandOverWalls();
    HandOverUnits();
    CleanUp();
    if (!wallViews.empty()) RebuildWalkableSurface();
}

// The surface was built before the walls stood: again, so walls and towers
// are obstacles and their tops are islands of their own.
void LevelView::RebuildWalkableSurface() {
    NavMeshSurface* surface = scene().FindObjectOfType<NavMeshSurface>(true);
    if (surface && !surface->BuildNavMesh()) Log::Error("{}: walkable surface: {}", gameObject().name, surface->lastError());
}

// Step 1: a wall copy per wall marker, its troop marker given the marker's unit type.
void LevelView::SpawnWalls() {
    wallViews.clear();
    wallNodes = gameObject().GetComponentsInChildren<WallNode>(true);
    AddressableController* addr = Addressables();
    AssetCatalogue* cat = scene().engine() ? scene().engine()->GetSystem<AssetCatalogue>() : nullptr;
    for (WallNode* node : wallNodes) {
        TemplatePtr t = addr ? addr->GetWallPrefab(node->GetUnitIndex()) : nullptr;
        if (!t || !cat) {
            Log::Error("{}: no wall template for {}; the wall is left out",
                       node->source.empty() ? node->gameObject().name : node->source, WallTypeName(node->m_WallType));
            continue;
        }
        GameObject* wall = cat->Instantiate(*t, scene(), node->GetSpawnPosition(), node->GetSpawnRotation(), &transform());
        if (!wall) continue;
        wall->transform().SetLocalScale(node->GetScale());
        if (LevelNode* troop = wall->GetComponentInChildren<LevelNode>(true)) troop->SetUnitType(node->GetWallUnitType());
        if (WallView* view = wall->GetComponent<WallView>()) wallViews.emplace_back(view);
    }
    if (!wallViews.empty())
        if (Controller* c = Controller::self())
            if (LevelController* lc = c->levelController()) lc->IsSiegeLevel = true;
}

// Step 2: a unit copy per unit marker, wall troops included, facing the player.
void LevelView::SpawnUnits() {
    playerViews.clear();
    levelNodes = gameObject().GetComponentsInChildren<LevelNode>(true);
    AddressableController* addr = Addressables();
    AssetCatalogue* cat = scene().engine() ? scene().engine()->GetSystem<AssetCatalogue>() : nullptr;
    const Quaternion facing = Quat::Euler(0.f, 180.f, 0.f);
    for (LevelNode* node : levelNodes) {
        TemplatePtr t = addr ? addr->GetPlayerPrefab(node->GetUnitIndex()) : nullptr;
        if (!t || !cat) {
            node->EmptyWallOrError();
            continue;
        }
        GameObject* unit = cat->Instantiate(*t, scene(), node->GetSpawnPosition(), facing, &transform());
        if (!unit) continue;
        PlayerView* view = unit->GetComponentInChildren<PlayerView>(true);
        if (view) view->isWallTroop = node->isInWallNode;
        unit->transform().SetParent(node->transform().parent(), true);
        if (view) playerViews.emplace_back(view);
    }
}

// Step 3: the level's walls replace the opponent wall roster (none: untouched).
void LevelView::HandOverWalls() {
    if (wallViews.empty()) return;
    Controller* c = Controller::self();
    PlayerController* pc = c ? c->playerController() : nullptr;
    if (!pc) return;
    pc->opponentWalls = wallViews;
}

// Step 4: count the army, dress it in the opponent colours, fill the roster.
void LevelView::HandOverUnits() {
    opponentSize = static_cast<int>(playerViews.size()) + extraSize;
    Controller* c = Controller::self();
    PlayerController* pc = c ? c->playerController() : nullptr;
    for (auto& ref : playerViews) {
        PlayerView* pv = ref.get();
        if (!pv) continue;
        if (pc) pv->SetBodyMaterial(pc->opponentPlayerMaterial);
        pv->SetOtherMaterial(pv->otherOpponentMaterial);
    }
    if (pc) pc->opponentPlayerViews = playerViews;
}

// Step 5: no marker survives the set-up.
void LevelView::CleanUp() {
    for (LevelNode* n : levelNodes) Destroy(n->gameObject());
    for (WallNode* n : wallNodes) Destroy(n->gameObject());
    levelNodes.clear();
    wallNodes.clear();
}

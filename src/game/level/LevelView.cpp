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
#include "platform/nav/NavMeshSystem.h"

namespace {
// The middle of the drawing area, where the player's army starts.
constexpr Vector3 kPlayerSide{0.f, 0.f, -28.f};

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
    if (surface && !surface->BuildNavMesh()) {
        Log::Error("{}: walkable surface: {}", gameObject().name, surface->lastError());
        return;
    }
    WarnUnreachable();
}

// Walls that close every way leave the army standing where it was drawn:
// the battle then ends only on the stalemate rule. Said at set-up, so the
// level's author sees it on the first play.
void LevelView::WarnUnreachable() {
    Engine* engine = scene().engine();
    NavMeshSystem* nav = engine ? engine->GetSystem<NavMeshSystem>() : nullptr;
    if (!nav || !nav->hasNavMesh()) return;
    NavMeshHit start;
    if (!nav->SamplePosition(kPlayerSide, start, 5.f)) {
        Log::Warn("{}: no walkable ground on the player's side", gameObject().name);
        return;
    }
    auto reachable = [&](const Vector3& p) {
        NavMeshHit end;
        NavMeshPath path;
        return nav->SamplePosition(p, end, 1.5f) && nav->CalculatePath(start.position, end.position, path) &&
               path.status == NavMeshPathStatus::PathComplete;
    };
    for (const auto& ref : playerViews) {
        const PlayerView* pv = ref.get();
        if (!pv || pv->isWallTroop) continue;
        const Vector3 p = pv->transform().position();  // the feet: a giant's body is far above the surface
        if (!reachable(p))
            Log::Warn("{}: no walkable way from the player's side to the {} at ({:.1f}, {:.1f})", gameObject().name,
                      UnitTypeName(pv->unitType), p.x, p.z);
    }
    for (const auto& ref : wallViews) {
        const WallView* w = ref.get();
        if (!w) continue;
        for (const auto& t : w->targetTransforms)
            if (const GameObject* go = t.get(); go && !reachable(go->transform().position()))
                Log::Warn("{}: no walkable way from the player's side to a target point of {} at ({:.1f}, {:.1f})",
                          gameObject().name, w->gameObject().name, go->transform().position().x,
                          go->transform().position().z);
    }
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

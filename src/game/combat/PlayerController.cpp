/*
 * Keeps the rosters of both sides, answers distance queries over them, reads and writes hit-point
 * settings in the store, and makes and takes back the player's drawn units. Spawn turns one stroke
 * into units and records it across parallel lists, together with its ink and grid cells; Undo
 * reverses the last entry and Clear all of them. Both finish by selecting the current deploy
 * button again, so drawing can go on.
 */
#include "game/combat/PlayerController.h"

#include <algorithm>
#include <array>

#include "game/combat/PlayerView.h"
#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/draw/DrawController.h"
#include "game/draw/SpawnGrid.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/style/Palette.h"
#include "game/flow/GlobalData.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Material.h"
#include "platform/store/PersistentStore.h"

namespace {
// One row per unit type, found by position, so the rows must keep the order of UnitType. The word
// becomes part of a store key: changing one would cut a unit off from its saved value.
struct HPSetting {
    const char* word;
    int base;
};
// By unit type (index 0 is None); the words are the store's own spelling.
constexpr std::array<HPSetting, kUnitTypeCount + 1> kHPSettings = {{
    {nullptr, 0},
    {"shieldman", 100},
    {"clubber", 100},
    {"stoner", 100},
    {"potionseller", 100},
    {"mage", 100},
    {"archer", 100},
    {"samurai", 400},
    {"spearman", 100},
    {"ballon_shoter", 100},
    {"berserker", 500},
    {"bomb_carrier", 100},
    {"boar_rider", 500},
    {"giant", 500},
    {"catapult", 100},
}};

// None and out-of-range values give null, which the functions below turn into a null word, an
// empty key or 0 hit points.
const HPSetting* SettingOf(UnitType t) {
    const int i = static_cast<int>(t);
    return i >= 1 && i <= kUnitTypeCount ? &kHPSettings[static_cast<size_t>(i)] : nullptr;
}

// Living units that may be fought: not dead, not on a wall.
bool Fightable(const PlayerView* u) { return u && !u->isDead && !u->isWallTroop; }
}  // namespace

namespace {
DrawController* Draw() {
    Controller* c = Controller::self();
    return c ? c->drawController() : nullptr;
}
DeployButtonView* CurrentButton() {
    Controller* c = Controller::self();
    DeployController* dc = c ? c->deployController() : nullptr;
    return dc ? dc->currentDeployButton.get() : nullptr;
}
}  // namespace

void PlayerController::Awake() {
    // The scene may author its own; these are the game's two side colours.
    if (!selfPlayerMaterial) selfPlayerMaterial = Material::Create(Palette::kSelf);
    if (!opponentPlayerMaterial) opponentPlayerMaterial = Material::Create(Palette::kOpponent);
}

// Hands out the live list, not a copy, so a loop over it must not add or remove units on the way.
std::vector<Ref<PlayerView>>& PlayerController::OpposingRoster(const PlayerView& pv) {
    return pv.self ? opponentPlayerViews : selfPlayers;
}

std::vector<Ref<WallView>>& PlayerController::OpposingWalls(const PlayerView& pv) {
    return pv.self ? opponentWalls : selfWalls;
}

// Distance is measured in three dimensions, so height counts too, and a unit exactly at
// minDistance is close enough.
PlayerView* PlayerController::CheckIfOpponentIsClose(const PlayerView& playerView, float minDistance) {
    const Vector3 p = playerView.AnimPosition();
    for (const auto& ref : OpposingRoster(playerView)) {
        PlayerView* u = ref.get();
        if (Fightable(u) && glm::distance(u->AnimPosition(), p) <= minDistance) return u;
    }
    return nullptr;
}

PlayerView* PlayerController::GetClosestOpponent(const PlayerView& playerView, const Vector3& position,
                                                 float maxRange) {
    PlayerView* best = nullptr;
    float bestDistance = maxRange;
    for (const auto& ref : OpposingRoster(playerView)) {
        PlayerView* u = ref.get();
        if (!Fightable(u)) continue;
        const float d = glm::distance(u->AnimPosition(), position);
        // The first candidate may lie exactly at maxRange, but a later one must be strictly
        // nearer. With maxRange 10 and units at 10, 7 and 7, the first is taken, the second
        // replaces it and the third does not.
        if (d <= bestDistance && (!best || d < bestDistance)) {
            best = u;
            bestDistance = d;
        }
    }
    return best;
}

bool PlayerController::OnlyWallTroopsRemainning() const {
    for (const auto& ref : opponentPlayerViews) {
        const PlayerView* u = ref.get();
        // A dead unit still on the roster makes the answer false, even if it was a wall troop, so
        // the dead have to be dropped before this can turn true.
        if (u && (!u->isWallTroop || u->isDead)) return false;
    }
    return true;
}

// Also sweeps out references whose unit no longer exists. Erasing shifts the entries, so this must
// not run inside a loop over either roster.
void PlayerController::RemoveFromRosters(const PlayerView& pv) {
    auto drop = [&pv](std::vector<Ref<PlayerView>>& list) {
        std::erase_if(list, [&pv](const Ref<PlayerView>& r) { return r.get() == &pv || !r; });
    };
    drop(selfPlayers);
    drop(opponentPlayerViews);
}

// Tuning values are clamped where read, so no hand-edited store overflows a unit's hit points.
int PlayerController::PercentageIncreasedPlayerHP() {
    return Prefs::GetIntClamped(KEY_PERCENTAGE_PLAYER_HP, kDefaultPercentage, 0, kMaxPercentage);
}
// Stored as given; the limits apply on reading, so a saved 5000 is read back as 1000.
void PlayerController::SetPercentageIncreasedPlayerHP(int v) { Prefs::SetInt(KEY_PERCENTAGE_PLAYER_HP, v); }
int PlayerController::PercentageIncreasedEnemyHP() {
    return Prefs::GetIntClamped(KEY_PERCENTAGE_ENEMY_HP, kDefaultPercentage, 0, kMaxPercentage);
}
void PlayerController::SetPercentageIncreasedEnemyHP(int v) { Prefs::SetInt(KEY_PERCENTAGE_ENEMY_HP, v); }

const char* PlayerController::HPKeyWord(UnitType type) {
    const HPSetting* s = SettingOf(type);
    return s ? s->word : nullptr;
}

// A samurai gives "player_samurai_hp" on the player's side and "enemy_samurai_hp" on the other, so
// the two sides are tuned separately.
std::string PlayerController::BaseHPKey(UnitType type, bool playerSide) {
    const char* w = HPKeyWord(type);
    if (!w) return {};
    return std::string(playerSide ? "player_" : "enemy_") + w + "_hp";
}

int PlayerController::DefaultBaseHP(UnitType type) {
    const HPSetting* s = SettingOf(type);
    return s ? s->base : 0;
}

// The lower limit of 1 means a known type has at least one hit point whatever the store holds; 0
// comes back only for a type without a setting.
int PlayerController::BaseHP(UnitType type, bool playerSide) {
    const std::string key = BaseHPKey(type, playerSide);
    return key.empty() ? 0 : Prefs::GetIntClamped(key, DefaultBaseHP(type), 1, kMaxBaseHP);
}

void PlayerController::SetBaseHP(UnitType type, bool playerSide, int value) {
    const std::string key = BaseHPKey(type, playerSide);
    if (!key.empty()) Prefs::SetInt(key, value);
}

// ---------------------------------------------------------------- drawing

ObjectPool* PlayerController::UnitPool(int playerIndex) {
    // Null sends Spawn to building the unit directly from its template.
    if (playerIndex < 0 || playerIndex >= kPooledTemplateCount) return nullptr;
    // The list gets its full size once, so the slot reference taken below stays valid and later
    // calls find their pool at the same index.
    if (m_unitPools.size() < kPooledTemplateCount) m_unitPools.resize(kPooledTemplateCount);
    Ref<ObjectPool>& slot = m_unitPools[static_cast<size_t>(playerIndex)];
    if (ObjectPool* p = slot.get()) return p;
    Controller* c = Controller::self();
    AddressableController* addr = c ? c->addressableController() : nullptr;
    TemplatePtr t = addr ? addr->GetPlayerPrefab(playerIndex) : nullptr;
    AssetCatalogue* cat = scene().engine() ? scene().engine()->GetSystem<AssetCatalogue>() : nullptr;
    // The slot stays empty on failure, so a later call tries again once the template can be had.
    if (!t || !cat) return nullptr;
    GameObject& holder = scene().CreateGameObject("UnitPool:" + std::to_string(playerIndex), &transform());
    ObjectPool& pool = holder.AddComponent<ObjectPool>();
    pool.SetTemplate(t, *cat);
    slot = Ref<ObjectPool>(&pool);
    return &pool;
}

// Makes the units first, then settles the ink, and records the stroke last, when it is known how
// many units exist. A position that fails is logged and skipped without stopping the rest.
void PlayerController::Spawn(int playerIndex, const std::vector<Vector3>& positions, const std::vector<Vector3>& cells) {
    if (positions.empty()) return;
    Controller* c = Controller::self();
    AddressableController* addr = c ? c->addressableController() : nullptr;
    TemplatePtr t = addr ? addr->GetPlayerPrefab(playerIndex) : nullptr;
    AssetCatalogue* cat = scene().engine() ? scene().engine()->GetSystem<AssetCatalogue>() : nullptr;
    DrawController* draw = Draw();
    DeployButtonView* button = CurrentButton();
    std::vector<Ref<PlayerView>> units;
    std::vector<Vector3> placed;
    for (const Vector3& q : positions) {
        // Undo and Clear raise this flag on the drawing and do not lower it themselves; a new
        // stroke does.
        if (draw) draw->isUndoing = false;
        // Outside the castle level units stand at height 0: a point (2, 3, 4) becomes (2, 0, 4).
        const Vector3 at(q.x, GlobalData::isInPlayerCastleLevel ? q.y : 0.f, q.z);
        GameObject* instance = nullptr;
        ObjectPool* pool = UnitPool(playerIndex);
        if (pool)
            instance = pool->Spawn(at, Quat::identity, nullptr, false);
        else if (t && cat)
            instance = cat->Instantiate(*t, scene(), at, Quat::identity, nullptr, false);
        // The instance is not active yet, so the search has to include inactive objects.
        PlayerView* view = instance ? instance->GetComponentInChildren<PlayerView>(true) : nullptr;
        if (!view) {
            Log::Error("drawing: no unit of template {} could be made at ({}, {})", playerIndex, at.x, at.z);
            if (instance) Destroy(*instance);
            continue;
        }
        // Place, side, materials and roster entry are all set before FinishSpawn or SetActive, so
        // that whatever runs on activation finds them in place.
        view->transform().SetPosition(at);
        view->transform().SetRotation(Quat::identity);
        view->self = true;
        view->SetBodyMaterial(selfPlayerMaterial);
        view->SetOtherMaterial(view->otherSelfMaterial);
        selfPlayers.emplace_back(view);
        units.emplace_back(view);
        placed.push_back(at);
        if (pool)
            pool->FinishSpawn(*instance);
        else
            instance->SetActive(true);
    }
    // Ink paid for a unit that could not be made goes back, so the field always matches the ink.
    const int missing = static_cast<int>(positions.size() - placed.size());
    // With 10 positions and 8 units made, missing is 2 and both the button and the drawing get -2.
    if (missing > 0 && draw) {
        if (button) button->SetUsedInk(-missing, false);
        draw->SetTotalInkUsed(-missing, false);
        draw->UpdateTotalInkFill();
    }
    // A stroke without units leaves no history entry, so its cells must be freed here: no later
    // Undo would reach them.
    if (units.empty()) {
        FreeCells(cells);
        return;
    }
    // All five lists grow together, a null button included, because Undo takes the last entry of
    // each as one stroke.
    steps.push_back(std::move(units));
    // The count is read before placed is moved away below; for the same reason the fallback for
    // cells reads posSteps.back() and not placed.
    inkUsed.push_back(static_cast<int>(placed.size()));
    buttons.emplace_back(button);
    posSteps.push_back(std::move(placed));
    cellSteps.push_back(cells.empty() ? posSteps.back() : cells);
}

// The unit leaves the roster before its object goes back, so the roster never lists a pooled
// object that is waiting for reuse.
void PlayerController::RemoveUnit(PlayerView& unit) {
    std::erase_if(selfPlayers, [&unit](const Ref<PlayerView>& r) { return r.get() == &unit; });
    GameObject& go = unit.gameObject();
    if (ObjectPool* pool = ObjectPool::PoolOf(go))
        pool->Despawn(go);
    else
        Destroy(go);
}

// Marks the cell under each position as free. Without a drawing, grid or cell map there is nothing
// to free and it returns quietly.
void PlayerController::FreeCells(const std::vector<Vector3>& cells) {
    DrawController* draw = Draw();
    SpawnGrid* grid = draw ? draw->grid.get() : nullptr;
    Grid<bool>* g = grid ? grid->boolGrid.get() : nullptr;
    if (!g) return;
    for (const Vector3& p : cells) g->SetGridObject(p, false);
}

// Takes back only the cells and positions. Undo calls it together with its own pops; on its own it
// would leave steps, inkUsed and buttons one stroke longer.
void PlayerController::UndoGrid() {
    if (cellSteps.empty()) return;
    FreeCells(cellSteps.back());
    cellSteps.pop_back();
    if (!posSteps.empty()) posSteps.pop_back();
}

void PlayerController::RearmDrawing() {
    DrawController* draw = Draw();
    if (!draw) return;
    if (DeployButtonView* current = CurrentButton()) {
        // The cap follows the current button's own ink, not the undone stroke's count.
        draw->SelectCurrentDeployButtonAndDraw(current, true);
    }
}

void PlayerController::Undo() {
    isUndoing = true;
    DrawController* draw = Draw();
    UndoGrid();
    if (!steps.empty()) {
        if (draw) draw->isUndoing = true;
        // RemoveUnit edits selfPlayers, not this list, so the loop stays valid. Units already gone
        // are skipped.
        for (auto& ref : steps.back())
            if (PlayerView* u = ref.get()) RemoveUnit(*u);
        // The full count of the stroke is returned, so a stroke of 6 units gives back 6 ink even
        // if some of them no longer exist.
        const int a = inkUsed.back();
        if (DeployButtonView* b = buttons.back().get()) b->SetUsedInk(-a, false);
        if (draw) {
            draw->SetTotalInkUsed(-a, false);
            draw->UpdateTotalInkFill();
        }
        steps.pop_back();
        inkUsed.pop_back();
        buttons.pop_back();
    }
    RearmDrawing();
    isUndoing = false;
}

void PlayerController::Clear() {
    isUndoing = true;
    DrawController* draw = Draw();
    if (draw) draw->isUndoing = true;
    steps.clear();
    // Every drawn unit; the battle has not begun, so these are all the drawing's.
    std::vector<Ref<PlayerView>> drawn = std::move(selfPlayers);
    // RemoveUnit erases from selfPlayers, so the loop runs over a list moved out of it; clear()
    // then gives the moved-from member a known empty state.
    selfPlayers.clear();
    for (auto& ref : drawn)
        if (PlayerView* u = ref.get()) RemoveUnit(*u);
    for (auto& ref : buttons)
        if (DeployButtonView* b = ref.get()) {
            // Ink is set as a total here, not reduced, so a button listed for several strokes
            // still ends at 0.
            b->SetUsedInk(b->GetMaxInk(), true);
            b->SetUsedInk(0, true);
            b->SetCurrentInk(false);
            b->UpdateInkText();
        }
    buttons.clear();
    inkUsed.clear();
    if (draw) {
        draw->SetTotalInkUsed(0, true);
        draw->UpdateTotalInkFill();
    }
    // Cells are freed from the history, so this has to come before cellSteps is cleared.
    for (auto& cells : cellSteps) FreeCells(cells);
    cellSteps.clear();
    posSteps.clear();
    RearmDrawing();
    isUndoing = false;
    // The loop above reaches only buttons that took part in a stroke; this one refreshes the text
    // of the others too.
    if (Controller* c = Controller::self())
        if (DeployController* dc = c->deployController())
            for (auto& ref : dc->deployButtons)
                if (DeployButtonView* b = ref.get()) b->UpdateInkText();
}

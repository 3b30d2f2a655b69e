#include "game/combat/PlayerController.h"

#include <algorithm>
#include <array>

#include "game/combat/PlayerView.h"
#include "platform/render/Material.h"
#include "platform/store/PersistentStore.h"

namespace {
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

const HPSetting* SettingOf(UnitType t) {
    const int i = static_cast<int>(t);
    return i >= 1 && i <= kUnitTypeCount ? &kHPSettings[static_cast<size_t>(i)] : nullptr;
}

// Living units that may be fought: not dead, not on a wall.
bool Fightable(const PlayerView* u) { return u && !u->isDead && !u->isWallTroop; }
}  // namespace

void PlayerController::Awake() {
    // The scene may author its own; these are the game's two side colours.
    if (!selfPlayerMaterial) selfPlayerMaterial = Material::Create(Color(0.23f, 0.45f, 0.9f));
    if (!opponentPlayerMaterial) opponentPlayerMaterial = Material::Create(Color(0.85f, 0.21f, 0.21f));
}

std::vector<Ref<PlayerView>>& PlayerController::OpposingRoster(const PlayerView& pv) {
    return pv.self ? opponentPlayerViews : selfPlayers;
}

std::vector<Ref<WallView>>& PlayerController::OpposingWalls(const PlayerView& pv) {
    return pv.self ? opponentWalls : selfWalls;
}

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
        if (u && (!u->isWallTroop || u->isDead)) return false;
    }
    return true;
}

void PlayerController::RemoveFromRosters(const PlayerView& pv) {
    auto drop = [&pv](std::vector<Ref<PlayerView>>& list) {
        std::erase_if(list, [&pv](const Ref<PlayerView>& r) { return r.get() == &pv || !r; });
    };
    drop(selfPlayers);
    drop(opponentPlayerViews);
}

int PlayerController::PercentageIncreasedPlayerHP() { return Prefs::GetInt(KEY_PERCENTAGE_PLAYER_HP, kDefaultPercentage); }
void PlayerController::SetPercentageIncreasedPlayerHP(int v) { Prefs::SetInt(KEY_PERCENTAGE_PLAYER_HP, v); }
int PlayerController::PercentageIncreasedEnemyHP() { return Prefs::GetInt(KEY_PERCENTAGE_ENEMY_HP, kDefaultPercentage); }
void PlayerController::SetPercentageIncreasedEnemyHP(int v) { Prefs::SetInt(KEY_PERCENTAGE_ENEMY_HP, v); }

const char* PlayerController::HPKeyWord(UnitType type) {
    const HPSetting* s = SettingOf(type);
    return s ? s->word : nullptr;
}

std::string PlayerController::BaseHPKey(UnitType type, bool playerSide) {
    const char* w = HPKeyWord(type);
    if (!w) return {};
    return std::string(playerSide ? "player_" : "enemy_") + w + "_hp";
}

int PlayerController::DefaultBaseHP(UnitType type) {
    const HPSetting* s = SettingOf(type);
    return s ? s->base : 0;
}

int PlayerController::BaseHP(UnitType type, bool playerSide) {
    const std::string key = BaseHPKey(type, playerSide);
    return key.empty() ? 0 : Prefs::GetInt(key, DefaultBaseHP(type));
}

void PlayerController::SetBaseHP(UnitType type, bool playerSide, int value) {
    const std::string key = BaseHPKey(type, playerSide);
    if (!key.empty()) Prefs::SetInt(key, value);
}

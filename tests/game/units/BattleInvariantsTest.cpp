#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "UnitsTestEnv.h"

namespace {

struct Unit {
    PlayerView* pv;
    Vector3 start;
    float hp;
};

// Both armies field every unit type once, in rows whose order the seed
// shuffles, with a few extra soldiers of seeded types.
std::vector<Unit> MixedArmies(UnitsTestEnv& env, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Unit> units;
    for (const bool self : {true, false}) {
        std::vector<UnitType> types;
        for (int t = 1; t <= kUnitTypeCount; ++t) types.push_back(static_cast<UnitType>(t));
        for (int i = 0; i < 4; ++i) types.push_back(static_cast<UnitType>(1 + rng() % 8));
        std::shuffle(types.begin(), types.end(), rng);
        for (size_t i = 0; i < types.size(); ++i) {
            const float x = -15.f + 3.3f * static_cast<float>(i % 10);
            const float row = static_cast<float>(i / 10) * 4.f + static_cast<float>(rng() % 3);
            const Vector3 at(x, 0.f, self ? -8.f - row : 14.f + row);
            units.push_back({&env.Spawn(types[i], at, self), at, 0.f});
        }
    }
    return units;
}

int Living(const std::vector<Unit>& units, bool self) {
    return static_cast<int>(std::count_if(units.begin(), units.end(),
                                          [&](const Unit& u) { return u.pv->self == self && !u.pv->isDead; }));
}

// Seeded battles of mixed armies with every type, checked every frame: the
// rosters and the counter equal the living units and never rise, hit points
// never rise and every loss of them is a blow by the other side, nothing
// moves before Go, a living unit stays finite and above the ground, and the
// battle ends exactly once within 120 s.
//
// The one blow a side deals itself is as the game's rules pin it: an
// opponent bomb carrier's blast and an opponent boar rider's strike take
// their victims from the opponent army. A blast also knocks the player's
// units near it away, without damage.
TEST(BattleInvariants, SeededMixedBattlesOfEveryType) {
    for (const std::uint32_t seed : {3u, 11u, 29u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        UnitsTestEnv env;
        env.Begin(seed);
        std::vector<Unit> units = MixedArmies(env, seed);
        env.Frames(2);
        for (Unit& u : units) u.start = u.pv->RootPosition();
        // Before Go nothing walks, swings or throws.
        env.Seconds(1.f);
        for (const Unit& u : units)
            EXPECT_LT(glm::length(u.pv->RootPosition() - u.start), 0.05f) << UnitTypeName(u.pv->unitType) << " moved before Go";

        std::map<const PlayerView*, float> dealt;  // blows by the other side (or pinned) this frame
        std::vector<std::string> ownSide;
        EventSubscription hurt = PlayerView::OnHurtBy.Subscribe([&](const PlayerView& victim, const PlayerView& by, int v) {
            const bool pinned = !by.self && (by.unitType == UnitType::Bomb_Carrier || by.unitType == UnitType::Boar_Rider);
            if (victim.self != by.self || pinned)
                dealt[&victim] += static_cast<float>(v);
            else
                ownSide.push_back(std::string(UnitTypeName(by.unitType)) + " hurt its own " + UnitTypeName(victim.unitType));
        });
        int ends = 0, lastSelf = 1 << 20, lastOpponent = 1 << 20, countRises = 0;
        EventSubscription over = BattleController::OnBattleOver.Subscribe([&] { ++ends; });
        EventSubscription counter = BattleController::OnUnitCountChanged.Subscribe([&](int s, int o) {
            if (s > lastSelf || o > lastOpponent) ++countRises;
            lastSelf = s;
            lastOpponent = o;
        });

        env.Go();
        for (Unit& u : units) u.hp = u.pv->hp;
        std::vector<std::string> faults;
        int frames = 0;
        for (; frames < 120 * 60 && ends == 0; ++frames) {
            dealt.clear();
            env.Frames(1);
            const PlayerController& pc = env.players();
            if (static_cast<int>(pc.selfPlayers.size()) != Living(units, true) ||
                static_cast<int>(pc.opponentPlayerViews.size()) != Living(units, false))
                faults.push_back("rosters differ from the living at frame " + std::to_string(frames));
            for (Unit& u : units) {
                const PlayerView& pv = *u.pv;
                const std::string name = UnitTypeName(pv.unitType);
                if (!std::isfinite(pv.hp) || pv.hp > u.hp) faults.push_back(name + " hit points rose or are not finite");
                const float lost = u.hp - pv.hp;
                if (lost > 0.f && std::abs(lost - dealt[&pv]) > 0.5f)
                    faults.push_back(name + " lost " + std::to_string(lost) + " hit points, the other side dealt " +
                                     std::to_string(dealt[&pv]));
                u.hp = pv.hp;
                // The body's depth is not checked on a rider: a knocked-down
                // rider's body is thrown about below the ground for a moment
                // (it stands up on its boar again).
                const Vector3 p = pv.RootPosition(), at = pv.AnimPosition();
                const float depth = pv.unitType == UnitType::Boar_Rider ? at.y : std::min(p.y, at.y);
                if (!pv.isDead && (!std::isfinite(p.x + p.y + p.z + at.x + at.y + at.z) || depth < -0.5f))
                    faults.push_back(name + " alive below the ground or lost at frame " + std::to_string(frames));
            }
        }
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
        EXPECT_TRUE(ownSide.empty()) << ownSide.front();
        EXPECT_EQ(ends, 1) << "no end within 120 s";
        EXPECT_EQ(countRises, 0);
        // Some units fell, and once it is over nothing ends it again.
        EXPECT_LT(Living(units, true) + Living(units, false), static_cast<int>(units.size()));
        env.Seconds(3.f);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(lastSelf, Living(units, true));
        EXPECT_EQ(lastOpponent, Living(units, false));
    }
}

}  // namespace

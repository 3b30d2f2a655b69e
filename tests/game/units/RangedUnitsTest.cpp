/*
 * Runs archers and potion throwers in a small simulated battle and checks that their projectiles
 * do damage. Battle prepares the arena and pairs units by hand, so the archer test picks the
 * target itself. The thrower test uses the plain environment, whose Go starts the battle
 * controller. Both step frame by frame and judge by hit points and positions. The play flag is
 * static, so each test clears it at the end.
 */
#include <gtest/gtest.h>

#include "UnitsTestEnv.h"
#include "game/flow/GlobalData.h"
#include "game/units/ArrowColliderView.h"
#include "game/units/ArrowView.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "game/scene/UnitRig.h"
#include "platform/physics/Rigidbody.h"
#include "platform/pool/ObjectPool.h"

namespace {

struct Battle : UnitsTestEnv {
    Battle() {
        Begin();
        Frames(2);
    }
    ~Battle() { GlobalData::isInGamePlay = false; }
    void Engage(PlayerView& a, PlayerView& b) {
        a.engagedWithPlayer = &b;
        a.isToAttack = true;
    }
    // Hides UnitsTestEnv::Go: this one just opens play and does not call StartBattle, so the
    // pairing comes from Engage.
    void Go() { GlobalData::isInGamePlay = true; }
};

TEST(RangedUnits, ArcherShootsFromWhereItStands) {
    Battle env;
    Random::InitState(1);
    PlayerView& archer = env.Spawn(UnitType::Archer, {0, 0, 0}, true);
    // A tight group of men without shields: the scatter (±2.5 sideways, up to 3.5 high) misses a lone man often.
    std::vector<PlayerView*> group;
    for (float x : {-1.6f, -0.8f, 0.f, 0.8f, 1.6f})
        for (float z : {14.f, 15.5f}) group.push_back(&env.Spawn(UnitType::Clubber, {x, 0, z}, false));
    // The group is filled x first, then z, so index 4 is the man at x 0, z 14, in the middle of
    // the front row.
    PlayerView& target = *group[4];
    env.Frames(2);
    auto* bow = archer.GetComponent<ArrowView>();
    ASSERT_NE(bow, nullptr);
    ASSERT_TRUE(bow->currentArrow);
    EXPECT_TRUE(bow->currentArrow->IsHeldBy(archer));
    auto total = [&] {
        float h = 0.f;
        for (PlayerView* u : group) h += u->hp;
        return h;
    };
    const float hp = total();
    env.Go();
    env.Engage(archer, target);
    const Vector3 at = archer.transform().position();
    int shots = 0;
    Ref<ArrowColliderView> last = bow->currentArrow;
    // Sixteen seconds at 60 frames a second; a shot shows as a change of the held arrow between
    // two frames.
    for (int i = 0; i < 60 * 16; ++i) {
        env.Frames(1);
        if (bow->currentArrow != last) {
            ++shots;
            last = bow->currentArrow;
        }
    }
    EXPECT_GE(shots, 2);
    EXPECT_LT(total(), hp);
    EXPECT_NEAR(glm::length(archer.transform().position() - at), 0.f, 0.01f);
}

}  // namespace

// Two throwers out of each other's range walk in until their potions land.
TEST(RangedUnits, ThrowersOutOfRangeWalkInAndThrow) {
    UnitsTestEnv env;
    env.Begin();
    env.Frames(2);
    PlayerView& mine = env.Spawn(UnitType::Potionseller, {0, 0, 0}, true);
    PlayerView& theirs = env.Spawn(UnitType::Potionseller, {0, 0, 45}, false);
    env.Go();
    const float full = mine.hp;
    const float t = env.RunUntil([&] { return mine.hp < full || theirs.hp < full; }, 40.f);
    EXPECT_TRUE(mine.hp < full || theirs.hp < full) << "no potion landed in " << t << " s";
    EXPECT_GT(mine.AnimPosition().z, 5.f) << "it walked towards the other";
    GlobalData::isInGamePlay = false;
}

/*
 * Plays whole battles through Simulate::Simulator and checks that they can be repeated, then
 * checks how strategy texts are parsed and which units are unlocked at a level. Outcomes are
 * turned into text, so two runs compare as plain lists and a failure prints readable values.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "BattleSimulator.h"

namespace {

// The won flag comes first, as the level test reads just the first character. Seconds print with
// the stream's default six significant digits, so smaller differences do not show.
std::string Describe(const Simulate::Outcome& o) {
    std::ostringstream s;
    s << o.won << " " << o.how << " " << o.seconds << " " << o.drawn << " " << o.survivors << " " << o.opponents << " "
      << o.opponentsLeft;
    return s.str();
}

// The same level, drawing and seed give the same battle, also after a scene
// reload between battles.
TEST(Simulator, SameSeedsSameOutcomesOnTwoLevels) {
    Simulate::Strategy unlocked, weak;
    std::string error;
    ASSERT_TRUE(Simulate::Strategy::Parse("unlocked", unlocked, error)) << error;
    ASSERT_TRUE(Simulate::Strategy::Parse("weak", weak, error)) << error;
    std::vector<std::string> first, second;
    for (auto* out : {&first, &second})
        for (int level : {0, 3}) {
            // One simulator plays both plans in turn, so the second battle runs after a reload.
            // The entries are level 0 unlocked, level 0 weak, level 3 unlocked, level 3 weak;
            // index 1 below is therefore the weak plan on the first level.
            Simulate::Simulator sim(INKFIELD_CONTENT_DIR);
            for (const Simulate::Strategy* plan : {&unlocked, &weak}) out->push_back(Describe(sim.Play(level, *plan, 1)));
        }
    EXPECT_EQ(first, second);
    // The first level is lost with one unit.
    EXPECT_EQ(first[1].substr(0, 1), "0") << first[1];
}

TEST(Simulator, StrategiesAndStrokeFilesAreChecked) {
    Simulate::Strategy s;
    std::string error;
    EXPECT_TRUE(Simulate::Strategy::Parse("lines:Archer", s, error));
    EXPECT_EQ(s.type, UnitType::Archer);
    EXPECT_FALSE(Simulate::Strategy::Parse("lines:Archr", s, error));
    EXPECT_NE(error.find("Archr"), std::string::npos);
    EXPECT_FALSE(Simulate::Strategy::Parse("everything", s, error));
    EXPECT_FALSE(Simulate::Strategy::Parse("file:/nonexistent/strokes.txt", s, error));
    EXPECT_NE(error.find("/nonexistent/strokes.txt"), std::string::npos);
    EXPECT_EQ(Simulate::UnlockedAt(0), std::vector<UnitType>{UnitType::Shield_Man});
    EXPECT_EQ(Simulate::UnlockedAt(3).size(), 2u);
    EXPECT_EQ(Simulate::UnlockedAt(29).size(), 8u);
}

}  // namespace

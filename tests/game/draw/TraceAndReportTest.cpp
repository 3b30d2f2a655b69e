/*
 * Checks the two outputs that describe a run as JSON: the trace line sampled from the live scene,
 * and the report's army and ink sections. Both are read after units have been drawn through the
 * normal stroke path, so their counts can be compared with the game's own state. The trace tests
 * also fix the number format and the way unit ids follow a unit's life and not its pooled object.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "DrawTestEnv.h"
#include "DrawingReport.h"
#include "RunReport.h"
#include "TraceWriter.h"

namespace {
// Keeps the order of the trace line, so comparing two results checks the order of the units as
// well as their ids.
std::vector<int> PlayerIds(const nlohmann::json& line) {
    std::vector<int> ids;
    for (auto& u : line["units"])
        if (u["side"] == "player") ids.push_back(u["id"]);
    return ids;
}

TEST(Trace, NumbersHaveOneFixedFormat) {
    EXPECT_EQ(TraceWriter::Number(0.0), "0.000");
    // A tiny negative value rounds to zero and must lose its minus sign; otherwise two equal
    // states could give different text.
    EXPECT_EQ(TraceWriter::Number(-0.0001), "0.000");
    EXPECT_EQ(TraceWriter::Number(-44.1), "-44.100");
    EXPECT_EQ(TraceWriter::Number(1.0 / 3.0), "0.333");
    EXPECT_EQ(TraceWriter::Number(12345.6789), "12345.679");
}

TEST(Trace, IdsAreStableForALifeAndNeverGivenToAPooledUnitsNextLife) {
    DrawTestEnv env;
    env.draw().totalAvailableInk = 20;
    env.Play();
    // One writer serves the whole test. The check that ids are not handed out twice makes sense
    // only within the same writer, which has to remember the earlier lives.
    TraceWriter trace;
    env.Stroke({{-6.f, 0.f, -40.f}, {-6.f, 0.f, -34.5f}});
    const auto a = nlohmann::json::parse(trace.Sample(1));
    EXPECT_EQ(a["version"], TraceWriter::kVersion);
    EXPECT_EQ(a["phase"], "pregame");
    const std::vector<int> first = PlayerIds(a);
    ASSERT_EQ(first.size(), 3u);
    const int opponents = static_cast<int>(env.players().opponentPlayerViews.size());
    EXPECT_EQ(static_cast<int>(a["units"].size()), 3 + opponents);
    env.Frames(3);
    EXPECT_EQ(PlayerIds(nlohmann::json::parse(trace.Sample(2))), first) << "stable while the units live";

    // Undone and drawn again: the same pooled objects, new lives, new ids.
    std::vector<const PlayerView*> objects;
    // Remembers the objects' addresses before Undo returns them to the pool. Finding the same
    // addresses after the second stroke proves reuse, which is the case where an id tied to the
    // object would wrongly come back.
    for (auto& u : env.players().selfPlayers) objects.push_back(u.get());
    env.players().Undo();
    env.Stroke({{-6.f, 0.f, -40.f}, {-6.f, 0.f, -34.5f}});
    ASSERT_EQ(env.players().selfPlayers.size(), 3u);
    for (auto& u : env.players().selfPlayers)
        EXPECT_NE(std::find(objects.begin(), objects.end(), u.get()), objects.end()) << "reused from the pool";
    const std::vector<int> second = PlayerIds(nlohmann::json::parse(trace.Sample(3)));
    for (int id : second) EXPECT_EQ(std::find(first.begin(), first.end(), id), first.end()) << id << " was reused";

    // Every number in the line is fixed with three decimals.
    const std::string line = trace.Sample(4);
    std::smatch m;
    // Searches the raw text because parsing the JSON would turn 1.000 into 1 and hide the format.
    // The pattern asks for three numbers, each with exactly three decimals.
    const std::regex pos(R"("pos":\[(-?\d+\.\d{3}),(-?\d+\.\d{3}),(-?\d+\.\d{3})\])");
    EXPECT_TRUE(std::regex_search(line, m, pos)) << line;
    EXPECT_NE(line.find(R"("timeScale":1.000)"), std::string::npos) << line;
}

// Owning item_2 makes the Clubber the last unlocked button, so the shield man has to be tapped
// before the first stroke. That stroke gives 3 units and the single point gives 1 clubber, hence 4
// ink used in 2 strokes, with the Clubber still selected.
TEST(Report, ArmyAndInkShowWhatWasDrawn) {
    DrawTestEnv env([] { Prefs::SetInt("item_2", 1); });
    env.draw().totalAvailableInk = 20;
    env.Play();
    EXPECT_EQ(env.deploy().currentDeployButton.get(), &env.button(UnitType::Clubber)) << "the last unlocked";
    env.Tap(UnitType::Shield_Man);
    env.Stroke({{-6.f, 0.f, -40.f}, {-6.f, 0.f, -34.5f}});
    env.Tap(UnitType::Clubber);
    env.Stroke({{5.f, 0.f, -40.f}});
    TraceWriter ids;
    RunReport report;
    AddDrawingReport(report, ids);
    const nlohmann::json j = report.ToJson(1, 0);
    int shield = 0, clubber = 0;
    for (auto& u : j["army"]) {
        if (u["side"] != "player") continue;
        // The comparison yields a bool that adds 1 or 0, so this counts the units by type.
        shield += u["type"] == "Shield_Man";
        clubber += u["type"] == "Clubber";
        EXPECT_EQ(u["position"].size(), 3u);
    }
    EXPECT_EQ(shield, 3);
    EXPECT_EQ(clubber, 1);
    EXPECT_EQ(j["ink"]["used"], 4);
    EXPECT_EQ(j["ink"]["total"], env.draw().totalAvailableInk);
    EXPECT_EQ(j["ink"]["strokes"], 2);
    EXPECT_EQ(j["ink"]["current"], "Clubber");
    EXPECT_EQ(j["ink"]["buttons"]["Shield_Man"]["used"], 3);
    EXPECT_EQ(j["ink"]["buttons"]["Shield_Man"]["current"], env.button(UnitType::Shield_Man).GetCurrentInk());
    EXPECT_EQ(j["ink"]["buttons"]["Clubber"]["max"], env.button(UnitType::Clubber).GetMaxInk());
    // Looks the value up by path with -1 as the fallback, so a missing key shows as a failed
    // comparison instead of an exception.
    EXPECT_EQ(j.value("/ink/buttons/Clubber/used"_json_pointer, -1), 1);
}
}  // namespace

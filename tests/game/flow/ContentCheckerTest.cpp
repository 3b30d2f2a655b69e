#include <gtest/gtest.h>

#include "game/flow/ContentChecker.h"

TEST(ContentChecker, TheAuthoredContentHasNoProblems) {
    const auto lines = ContentChecker::CheckLines(INKFIELD_CONTENT_DIR);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_TRUE(lines.empty()) << all;
}

TEST(ContentChecker, BrokenFixtureGivesOneLinePerProblemWithFileAndPath) {
    const auto lines = ContentChecker::CheckLines(INKFIELD_SOURCE_DIR "/tests/game/flow/fixtures/broken_content");
    // Exact lines, or a line start where the rest lists every allowed name.
    const std::vector<std::string> expected = {
        "catalogue.json: /units: expected 14 entries, found 2",
        "catalogue.json: /walls/0: \"walls/wall.json\" has errors (see its lines)",
        "catalogue.json: /walls/2: entry 2 must be the SquareTower template, \"walls/tower.json\" is RoundTower",
        "catalogue.json: /walls/3: entry 3 must be the Gate template, \"walls/tower.json\" is RoundTower",
        "catalogue.json: /environments/0: \"environments/meadow.json\" has errors (see its lines)",
        "catalogue.json: /environments/1: \"environments/meadow.json\" has errors (see its lines)",
        "catalogue.json: /environments/2: \"environments/meadow.json\" has errors (see its lines)",
        "catalogue.json: /environments/3: \"environments/meadow.json\" has errors (see its lines)",
        "catalogue.json: /levels/0: \"levels/level_01.json\" has errors (see its lines)",
        "catalogue.json: /levels/1: no such content file \"levels/missing.json\"",
        "environments/meadow.json: /ground/colour: bad colour \"#12345\" (expected \"#rrggbb\" or \"#rrggbbaa\")",
        "levels/extra.json: /: not listed in catalogue.json",
        "levels/level_01.json: /version: unsupported version 2 (this build reads version 1)",
        "levels/level_01.json: /units/1/type: unknown unit type \"Dragon\" (expected one of: None, Shield_Man, ",
        "levels/level_01.json: /units/2/position/2: value 99 out of range (must be between -40 and 40)",
        "levels/level_01.json: /walls/0/scale/1: value 0 out of range (must be between 0.1 and 5)",
        "units/shield_man.json: /movmentSpeed: unknown field",
        "units/shield_man.json: /unitType: unknown unit type \"Knight\" (expected one of: None, Shield_Man, ",
        "units/shield_man.json: /movementSpeed: missing required field",
        "units/shield_man.json: /hp: value 0 out of range (must be between 1 and 5000)",
        "units/shield_man.json: /attacker/maxTimeToAttack: must not be below minTimeToAttack (4)",
        "units/shield_man.json: /weapons/0/kind: unknown weapon kind \"Sword\" (expected one of: WeaponView, ",
        "walls/wall.json: /: invalid JSON at line 3, column 28: syntax error while parsing object - unexpected string literal; expected '}'",
    };
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    ASSERT_EQ(lines.size(), expected.size()) << all;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, expected[i].size()), expected[i]) << "line " << i << "\n" << all;
}

TEST(ContentChecker, AFolderThatIsNotThereIsOneProblem) {
    const auto lines = ContentChecker::CheckLines("/nonexistent/content");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "/nonexistent/content: /: not a content folder");
}

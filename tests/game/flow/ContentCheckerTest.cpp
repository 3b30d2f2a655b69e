/*
 * Runs ContentChecker::CheckLines over content folders and compares the text lines it returns,
 * where an empty list means the content has no problems. The authored folder and a fixed broken
 * fixture are read in place, while the other spoilt cases work on a temporary copy, so the
 * authored files stay as they are. SpoiltContent edits raw bytes and can therefore produce invalid
 * JSON, links and unreadable folders; CheckWith changes parsed JSON, so its files stay well formed
 * and break only content rules. Lines have the form "file: pointer: message", and the tests match
 * them whole, by their start or as a substring, depending on how much of the list a case fixes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/ContentTestEnv.h"
#include "game/flow/ContentChecker.h"

TEST(ContentChecker, TheAuthoredContentHasNoProblems) {
    const auto lines = ContentChecker::CheckLines(INKFIELD_CONTENT_DIR);
    // The joined lines serve as the failure message, so a failed run shows which files and fields
    // are wrong and not just that the list was not empty.
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_TRUE(lines.empty()) << all;
}

// Position counts here as well as text: line i must begin with expected[i]. The list runs in order
// of file path, but inside one file the pointers are not alphabetical, as /unitType comes before
// /movementSpeed. A new fault in the fixture needs its line inserted at the right place.
TEST(ContentChecker, BrokenFixtureGivesOneLinePerProblemWithFileAndPath) {
    // The folder macro must expand to a string literal, since it is joined to the rest of the path
    // by adjacent-literal concatenation.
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
    // ASSERT and not EXPECT, because the loop below indexes lines by the length of expected and
    // would read past the end of a shorter list.
    ASSERT_EQ(lines.size(), expected.size()) << all;
    // Each line is cut to the length of its expected text before comparing, so an entry that stops
    // at "Shield_Man, " still matches when more unit names follow.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, expected[i].size()), expected[i]) << "line " << i << "\n" << all;
}

TEST(ContentChecker, AFolderThatIsNotThereIsOneProblem) {
    // With no file to name, the folder's own path takes the place of the file name in the line.
    const auto lines = ContentChecker::CheckLines("/nonexistent/content");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "/nonexistent/content: /: not a content folder");
}

namespace {
namespace fs = std::filesystem;

// A copy of the authored content that one case then spoils.
struct SpoiltContent {
    // Declared first and filled in the constructor body; the paths handed to Write, Read, Edit and
    // Link are relative to it.
    fs::path dir;
    SpoiltContent() {
        // The process id keeps parallel test runs apart, and the object's address keeps apart two
        // copies alive in the same process.
        dir = fs::temp_directory_path() / ("inkfield-spoilt-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        // A folder left by an earlier run with the same id and address would make the copy fail on
        // files that already exist, so it is cleared first.
        fs::remove_all(dir);
        fs::copy(INKFIELD_CONTENT_DIR, dir, fs::copy_options::recursive);
    }
    // Cleans up even when a case has taken the rights from a folder. Both calls use the error_code
    // overloads, because a filesystem exception leaving a destructor would end the whole test
    // program.
    ~SpoiltContent() {
        std::error_code ec;
        // Must come before remove_all: a folder without read and search rights cannot be listed,
        // so its files could not be deleted.
        fs::permissions(dir / "units", fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // Opening the stream truncates the old file, and the temporary stream is closed at the end of
    // the statement, so the text is on disk before the checker reads it.
    void Write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
    std::string Read(const std::string& file) const {
        std::ifstream in(dir / file);
        // Stream-buffer iterators copy the bytes unchanged, white space included; the empty braces
        // are the end iterator.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Replaces the first occurrence of `from` in a file.
    void Edit(const std::string& file, const std::string& from, const std::string& to) const {
        std::string s = Read(file);
        const auto at = s.find(from);
        // Guards against a case that spoils nothing because the authored text has changed. ASSERT
        // returns only from Edit, so the case still runs on, but the failure is recorded with the
        // text that was not found.
        ASSERT_NE(at, std::string::npos) << from;
        Write(file, s.replace(at, from.size(), to));
    }
    // The target is stored as given, and a relative one is resolved from the link's own folder.
    // "level_02.json" put at levels/level_02.json therefore points to itself and forms the loop.
    void Link(const std::string& file, const std::string& target) const {
        // create_symlink fails when the path already exists, so the copied file has to go first.
        fs::remove(dir / file);
        fs::create_symlink(target, dir / file);
    }
};

std::string All(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}
}  // namespace

// Each spoilt folder is a content error naming file and pointer; never an
// exception, an endless read or a wrong "missing".
TEST(ContentChecker, HostileFilesAreContentErrorsNotCrashes) {
    struct Case {
        const char* what;
        std::function<void(const SpoiltContent&)> spoil;
        std::vector<std::string> expected;  // line starts, each found somewhere
    };
    // 3 << 20 is 3145728, the character count that the expected messages quote after the shortened
    // text.
    const std::string huge(3 << 20, 'A');  // under the size cap
    // The key and string cases expect 80 characters, an ellipsis and the full length, so the
    // message stays readable. Lambdas that need the long string hold it by reference, which works
    // because it is declared before this list and outlives it.
    const std::vector<Case> cases = {
        {"a number that does not fit",
         [](const SpoiltContent& c) { c.Edit("units/giant.json", "\"hp\": 500", "\"hp\": 1e400"); },
         {"units/giant.json: /hp: number 1e400 is too large", "catalogue.json: /units/12: \"units/giant.json\" has errors"}},
        {"a number that does not fit, inside an array",
         [](const SpoiltContent& c) { c.Edit("levels/level_01.json", "\"position\": [", "\"position\": [-1e999, "); },
         {"levels/level_01.json: /units/0/position/0: number -1e999 is too large"}},
        {"a symbolic link loop",
         [](const SpoiltContent& c) { c.Link("levels/level_02.json", "level_02.json"); },
         {"levels/level_02.json: /: cannot open", "catalogue.json: /levels/1: \"levels/level_02.json\" has errors"}},
        {"a file that never ends",
         [](const SpoiltContent& c) { c.Link("levels/level_03.json", "/dev/zero"); },
         {"levels/level_03.json: /: ", "catalogue.json: /levels/2: \"levels/level_03.json\" has errors"}},
        {"a file over the size cap",
         [](const SpoiltContent& c) { c.Write("levels/level_04.json", std::string(5 << 20, ' ') + "{}"); },
         {"levels/level_04.json: /: ", "catalogue.json: /levels/3: \"levels/level_04.json\" has errors"}},
        {"a level copied over the index",
         [](const SpoiltContent& c) { c.Write("catalogue.json", c.Read("levels/level_01.json")); },
         {"catalogue.json: /kind: expected a \"catalogue\" file, found \"level\""}},
        {"a 3 MB string",
         [&huge](const SpoiltContent& c) { c.Edit("units/giant.json", "\"unitType\": \"Giant\"", "\"unitType\": \"" + huge + "\""); },
         {"units/giant.json: /unitType: unknown unit type \"" + std::string(80, 'A') + "…\" (3145728 characters)"}},
        {"a 3 MB key",
         [&huge](const SpoiltContent& c) { c.Edit("units/giant.json", "\"hp\": 500", "\"hp\": 500, \"" + huge + "\": 1"); },
         {"units/giant.json: /" + std::string(80, 'A') + "… (3145728 characters): unknown field"}},
        {"nesting without end",
         [](const SpoiltContent& c) { c.Edit("units/giant.json", "\"hp\": 500", "\"hp\": 500, \"x\": " + std::string(100000, '[')); },
         {"units/giant.json: /x/0/0/0"}},
        {"a folder linked back to its parent",
         [](const SpoiltContent& c) { fs::create_directory_symlink("..", c.dir / "levels" / "again"); },
         {"levels/again/: /: links back to "}},
        {"an index that leaves the folder",
         [](const SpoiltContent& c) { c.Edit("catalogue.json", "\"levels/level_01.json\"", "\"../../etc/passwd.json\""); },
         {"catalogue.json: /levels/0: \"../../etc/passwd.json\" is not a .json file inside the content folder"}},
    };
    for (const Case& k : cases) {
        // A fresh copy for each case keeps one fault from showing up in the lines of the next.
        SpoiltContent c;
        k.spoil(c);
        const auto lines = ContentChecker::CheckLines(c.dir.string());
        const std::string all = All(lines);
        for (const std::string& e : k.expected) {
            bool found = false;
            // rfind with start 0 can match only at the beginning, so it is a prefix test that does
            // not search the whole line.
            for (const auto& l : lines) found = found || l.rfind(e, 0) == 0;
            EXPECT_TRUE(found) << k.what << ": no line starts with\n  " << e << "\n" << all.substr(0, 4000);
        }
        // Holds for the whole list, not just the expected lines: a 3 MB key or string must not be
        // echoed in full anywhere.
        for (const auto& l : lines) EXPECT_LT(l.size(), 1000u) << k.what << ": " << l.substr(0, 200);
    }
}

TEST(ContentChecker, AFolderThatCannotBeReadIsNamedNotMissing) {
    // Root passes permission checks, so the folder would stay readable and the case could not
    // arise.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    SpoiltContent c;
    fs::permissions(c.dir / "units", fs::perms::none);
    const auto lines = ContentChecker::CheckLines(c.dir.string());
    const std::string all = All(lines);
    EXPECT_NE(all.find("units/: /: cannot read the folder"), std::string::npos) << all;
    // The index still lists files in units/, and these must not be reported as absent merely
    // because their folder cannot be looked into.
    EXPECT_EQ(all.find("no such content file"), std::string::npos) << all;
}

namespace {
// The authored content with one change made to one of its files.
std::vector<std::string> CheckWith(const std::string& file, const std::function<void(nlohmann::json&)>& change) {
    ScratchContent content;
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(content.path / file));
    change(doc);
    content.Write(file, doc.dump(2));
    return ContentChecker::CheckLines(content.path.string());
}
}  // namespace

// Compares the complete list, so an extra line fails as well. Once the index no longer names the
// castle file, that file is reported as unlisted beside the fault in the index itself.
TEST(ContentChecker, TheCastleOfCastleLevelsIsChecked) {
    const struct {
        const char* file;
        std::function<void(nlohmann::json&)> change;
        std::vector<std::string> expected;
    } cases[] = {
        {"catalogue.json",
         [](nlohmann::json& d) { d["castle"]["template"] = "levels/level_01.json"; },
         {"castles/castle.json: /: not listed in catalogue.json",
          "catalogue.json: /castle/template: \"levels/level_01.json\" is a level file, expected a castle file"}},
        {"catalogue.json",
         [](nlohmann::json& d) { d["castle"].erase("template"); },
         {"castles/castle.json: /: not listed in catalogue.json",
          "catalogue.json: /castle/template: castle levels are active: they need a castle template"}},
        {"castles/castle.json",
         [](nlohmann::json& d) {
             // The areas are spoilt before the walls, yet the wall line is expected first: the
             // order follows the checker, not the edits. The index line comes last because
             // "castles/" sorts before "catalogue.json".
             d["ignoreAreas"][0]["direction"] = "Y";
             d["walls"][1].erase("pieces");
         },
         {"castles/castle.json: /walls/1/pieces: missing required field",
          "castles/castle.json: /ignoreAreas/0/direction: unknown transfer direction \"Y\" (expected one of: None, X, Z)",
          "catalogue.json: /castle/template: \"castles/castle.json\" has errors (see its lines)"}},
    };
    for (const auto& c : cases) {
        const auto lines = CheckWith(c.file, c.change);
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        EXPECT_EQ(lines, c.expected) << all;
    }
}

// Attackers walk to a wall's target points: a wall without any could never be fought.
TEST(ContentChecker, AWallWithoutTargetPointsIsRejected) {
    const struct {
        const char* file;
        std::function<void(nlohmann::json&)> change;
        const char* expected;
    } cases[] = {
        {"walls/wall.json", [](nlohmann::json& d) { d["targetPoints"] = nlohmann::json::array(); },
         "walls/wall.json: /targetPoints: expected at least 1 entries, found 0"},
        {"walls/gate.json", [](nlohmann::json& d) { d.erase("targetPoints"); },
         "walls/gate.json: /targetPoints: missing required field"},
        {"castles/castle.json", [](nlohmann::json& d) { d["walls"][0]["targetPoints"] = nlohmann::json::array(); },
         "castles/castle.json: /walls/0/targetPoints: expected at least 1 entries, found 0"},
    };
    for (const auto& c : cases) {
        // A substring search is enough here, since the same fault may also add lines for the index
        // entry that refers to the file.
        const std::string all = All(CheckWith(c.file, c.change));
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.file << "\n" << all;
    }
}

/*
 * Checks the command line parser from both sides: a table of arguments that must be refused, with
 * the fragments each error has to contain, and one line of values that must be taken and land in
 * the right fields. Both go through Parse, which builds an argv like the one main gets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppOptions.h"

namespace {
// Takes the arguments by value because it puts a program name in front and hands out writable
// pointers into the strings. The pointers are collected only after the insert, since inserting
// moves the strings. The help text is dropped; callers see just the options and the error.
std::optional<AppOptions> Parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "inkfield");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::string help;
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), error, help);
}
}  // namespace

// Nonsense is refused before anything runs (main exits 2), with a line that
// names the option and the value and prints its limits readably.
TEST(AppOptions, NonsenseIsRefusedNamingOptionAndValue) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> says;
    };
    // Several values sit just past a limit or would slip through a careless conversion. 4294967296
    // is one above the largest 32-bit seed, and 4294967360 is 2^32 + 64, which cut to 32 bits
    // would become 64, the smallest size allowed. 1e-300 is positive but far below 0.01. The path
    // rows need a Unix-like system where /tmp is a folder, /dev/zero is a device and /nonexistent
    // does not exist.
    const std::vector<Case> cases = {
        {{"--speed", "nan"}, {"--speed", "'nan'", "0.01 to 1000"}},
        {{"--speed", "-1"}, {"--speed", "'-1'"}},
        {{"--speed", "1e-300"}, {"--speed", "'1e-300'"}},
        {{"--speed", "inf"}, {"--speed", "'inf'"}},
        {{"--frames", "0"}, {"--frames", "'0'", "from 1 to 1000000000"}},
        {{"--frames", "99999999999999999999999"}, {"--frames", "'99999999999999999999999'"}},
        {{"--frames", "12abc"}, {"--frames", "'12abc'"}},
        {{"--seed", "-1"}, {"--seed", "'-1'", "from 0 to 4294967295"}},
        {{"--seed", "4294967296"}, {"--seed", "'4294967296'"}},
        {{"--size", "0x0"}, {"--size", "'0x0'", "from 64 to 8192"}},
        {{"--size", "4294967360x100"}, {"--size", "'4294967360x100'"}},
        {{"--size", "99999999999999999999x500"}, {"--size"}},
        {{"--size", "640"}, {"--size", "'640'"}},
        {{"--screenshot-every", "0", "shots"}, {"--screenshot-every", "'0'"}},
        {{"--screenshot-every", "99999999999999", "shots"}, {"--screenshot-every", "'99999999999999'"}},
        {{"--screenshot-every", "5", "/nonexistent/deeper/shots"}, {"--screenshot-every", "/nonexistent/deeper/shots"}},
        {{"--report", "/nonexistent/r.json"}, {"--report", "'/nonexistent'"}},
        {{"--report", "/tmp"}, {"--report", "is a folder"}},
        {{"--screenshot", "/nonexistent/s.png"}, {"--screenshot", "'/nonexistent'"}},
        {{"--content", "/nonexistent/content"}, {"--content", "no folder '/nonexistent/content'"}},
        {{"--check-content", "/nonexistent/content"}, {"--check-content", "no folder"}},
        {{"--script", "/nonexistent.ink"}, {"--script", "no file '/nonexistent.ink'"}},
        {{"--script", "/dev/zero"}, {"--script", "not a regular file"}},
        {{"--log-level", "loud"}, {"--log-level", "loud"}},
        {{"--bogus"}, {"--bogus"}},
    };
    for (const Case& c : cases) {
        std::string error;
        std::string line;
        for (auto& a : c.args) line += a + " ";
        EXPECT_FALSE(Parse(c.args, error)) << line;
        for (const std::string& s : c.says) EXPECT_NE(error.find(s), std::string::npos) << line << "-> " << error;
        // Keeps the error short even where it quotes a long value.
        EXPECT_LT(error.size(), 200u) << line << "-> " << error;
    }
}

// Uses edge values on purpose: 4294967295 is the largest seed, the size has a capital X, and speed
// 0 is accepted although the range printed for refused speeds starts at 0.01.
TEST(AppOptions, SensibleValuesAreTaken) {
    std::string error;
    auto o = Parse({"--speed", "0", "--frames", "120", "--seed", "4294967295", "--size", "1080X1920",
                    "--screenshot-every", "10", "/tmp/inkfield-shots/", "--report", "r.json"},
                   error);
    // Must be an ASSERT, because the lines below dereference o.
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->speed, 0.0);
    EXPECT_EQ(o->frames, 120);
    EXPECT_EQ(o->seed, 4294967295u);
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 1920);
    EXPECT_EQ(o->screenshotEvery, 10);
    EXPECT_TRUE(Parse({"--speed", "0.5"}, error)) << error;
}

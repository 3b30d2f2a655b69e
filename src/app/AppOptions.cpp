/*
 * Turns the command line into an AppOptions, or into a one-line error or the help text. Validators
 * attached to the options run inside app.parse, so a bad number or path is refused there. --size
 * and --screenshot-every each pack two values, so they are collected as plain text and checked by
 * hand after parsing. The result is built in a local object and returned only when every check has
 * passed, so a caller never sees half-read options.
 */
#include "AppOptions.h"

#include "platform/core/MessageText.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Every value is checked here, before anything runs; a new option takes the
// check it needs: WholeNumber(min, max, "frames"), Decimal(...), InputFile,
// OutputFile, ExistingFolder. Messages name the value as given and print
// their limits the way a person writes them.
constexpr long long kMaxFrames = 1'000'000'000;  // over six months at 60 fps

// The messages built in this code pass quoted user text through here, so that a long argument does
// not swamp a one-line error.
std::string Shown(const std::string& v) { return CutText(v); }

// The whole text must be the number: "12x" stops at the x and fails, as do an empty string, a
// leading space or plus sign, and a value too large for long long. Use out only when this returns
// true, since "12x" still leaves 12 in it.
bool ParseWhole(const std::string& v, long long& out) {
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, out);
    return ec == std::errc() && p == end && !v.empty();
}

bool ParseDecimal(const std::string& v, double& out) {
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, out);
    // from_chars also reads "inf" and "nan" as numbers, so the finite test is what turns them
    // away. Exponents are fine: "1e3" is 1000.
    return ec == std::errc() && p == end && !v.empty() && std::isfinite(out);
}

CLI::Validator WholeNumber(long long min, long long max, const char* what) {
    // In CLI11 an empty string means the value is accepted, and other text becomes the error. The
    // lambda outlives this call, so it copies the limits; what is copied only as a pointer and
    // should be a string literal.
    return CLI::Validator(
        [=](const std::string& v) {
            long long n = 0;
            if (ParseWhole(v, n) && n >= min && n <= max) return std::string();
            return fmt::format("expected a whole number {}from {} to {}, got '{}'", *what ? fmt::format("of {} ", what) : "",
                               min, max, Shown(v));
        },
        "N");
}

CLI::Validator Decimal(double min, double max, bool zeroToo, const char* meaning) {
    return CLI::Validator(
        [=](const std::string& v) {
            double d = 0;
            // zeroToo lets 0 through although it lies below min. For --speed that accepts 0 and
            // 0.01 to 1000, while 0.005 is refused.
            if (ParseDecimal(v, d) && ((zeroToo && d == 0.0) || (d >= min && d <= max))) return std::string();
            return fmt::format("expected {}{} to {}, got '{}'", zeroToo ? "0 or a number from " : "a number from ",
                               min, max, Shown(v)) +
                   (*meaning ? std::string(" (") + meaning + ")" : std::string());
        },
        "X");
}

// A file to read: there, a regular file (not a folder, device or pipe).
const CLI::Validator InputFile(
    [](const std::string& v) {
        std::error_code ec;
        // status follows symbolic links, so a link to a regular file passes. Using the error_code
        // form means a path that cannot be examined gives a message rather than an exception.
        const auto st = fs::status(v, ec);
        if (ec || !fs::exists(st)) return fmt::format("no file '{}'", Shown(v));
        if (!fs::is_regular_file(st)) return fmt::format("'{}' is not a regular file", Shown(v));
        return std::string();
    },
    "FILE");

// A file to write: its folder must exist and the name must not be a folder.
const CLI::Validator OutputFile(
    [](const std::string& v) {
        // Must come first: an empty name is not a folder and has no parent, so it would pass both
        // tests below.
        if (v.empty()) return std::string("expected a file name");
        std::error_code ec;
        if (fs::is_directory(v, ec)) return fmt::format("'{}' is a folder, expected a file name", Shown(v));
        const fs::path folder = fs::path(v).parent_path();
        // A bare name such as "out.png" has an empty parent and goes in the current folder, hence
        // the empty test. The file is neither created nor opened here, so writing it can still
        // fail later.
        if (!folder.empty() && !fs::is_directory(folder, ec))
            return fmt::format("the folder '{}' of '{}' does not exist", Shown(folder.string()), Shown(v));
        return std::string();
    },
    "FILE");

const CLI::Validator ExistingFolder(
    [](const std::string& v) {
        std::error_code ec;
        // A missing path, a file and a failed lookup all give false here and share one message.
        if (fs::is_directory(v, ec)) return std::string();
        return fmt::format("no folder '{}'", Shown(v));
    },
    "DIR");
}  // namespace

std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error, std::string& helpText) {
    // Starts with the defaults from the struct; an option that is not given leaves its field as it
    // is.
    AppOptions o;
    CLI::App app{"Inkfield: draw your army, watch it fight."};
    app.add_flag("--headless", o.headless, "Run without a window (offscreen rendering when GL is there)");
    app.add_flag("--demo", o.demo, "Play the headless demo and print a summary");
    app.add_flag("--low-graphics", o.lowGraphics, "Start on the low graphics setting for slow devices (not stored)");
    app.add_option("--data-dir", o.dataDir, "Folder of the saved state and the log");
    app.add_option("--services", o.servicesFile,
                   "Services configuration (JSON); default: services.json in the data folder")
        ->check(InputFile);
    app.add_option("--content", o.contentDir, "Folder of the authored content")->check(ExistingFolder);
    // The upper limit is the largest 32-bit unsigned value, which is what the seed field holds.
    app.add_option("--seed", o.seed, "Seed of the game's random generator")
        ->check(WholeNumber(0, 4294967295LL, ""));
    app.add_option("--frames", o.frames, "Stop after this many frames")->check(WholeNumber(1, kMaxFrames, "frames"));
    app.add_option("--report", o.reportFile, "Write a JSON report of the run to this file")->check(OutputFile);
    app.add_option("--log-level", o.logLevel, "debug, info, warn or error")
        ->check(CLI::IsMember({"debug", "trace", "info", "warn", "warning", "error", "off"}));
    // CLI11 writes into this variable during parse, so it has to be declared outside the try block
    // and outlive the call; the same goes for every.
    std::string size;
    app.add_option("--size", size, "Window size as WxH (default 540x960)");
    app.add_option("--screenshot", o.screenshotFile, "Write the last frame as PNG")->check(OutputFile);
    std::vector<std::string> every;
    // expected(2) makes the option take both N and DIR, so every is either empty or has the two
    // entries indexed below.
    app.add_option("--screenshot-every", every, "N DIR: write every Nth frame as PNG into DIR")->expected(2);
    app.add_option("--script", o.scriptFile, "Drive the game with an input script")->check(InputFile);
    app.add_option("--speed", o.speed, "Headless pacing as a multiple of real time (0 = flat out)")
        ->check(Decimal(AppOptions::kMinSpeed, AppOptions::kMaxSpeed, true, "0 runs flat out"));
    app.add_option("--trace", o.traceFile, "Write one JSON line per sample of both armies to FILE (docs/trace.md)")
        ->check(OutputFile);
    app.add_option("--trace-every", o.traceEvery, "Frames between two trace samples (default 6)")
        ->check(WholeNumber(1, 1'000'000, "frames"));
    app.add_option("--level", o.levelFile, "Play this level file in place of the saved level's choice")
        ->check(InputFile);
    app.add_option("--check-content", o.checkContentDir, "Validate every content file under DIR and exit")
        ->check(ExistingFolder);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a kind of ParseError, so this handler must stay ahead of the
        // general one, or --help would be reported as an error.
        helpText = app.help();
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        error = CutText(e.what(), 300);
        return std::nullopt;
    }
    if (!size.empty()) {
        // Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" fails because
        // "600x2" is not a whole number. The npos test has to lead the condition, since x + 1
        // would otherwise wrap round to 0.
        const auto x = size.find_first_of("xX");
        long long w = 0, h = 0;
        if (x == std::string::npos || !ParseWhole(size.substr(0, x), w) || !ParseWhole(size.substr(x + 1), h) ||
            w < AppOptions::kMinSide || h < AppOptions::kMinSide || w > AppOptions::kMaxSide || h > AppOptions::kMaxSide) {
            error = fmt::format("--size: expected WxH with each side from {} to {}, got '{}'", AppOptions::kMinSide, AppOptions::kMaxSide,
                                Shown(size));
            return std::nullopt;
        }
        o.width = static_cast<int>(w);
        o.height = static_cast<int>(h);
    }
    if (!every.empty()) {
        long long n = 0;
        // The upper limit of 1,000,000,000 also keeps the later cast to int exact.
        if (!ParseWhole(every[0], n) || n < 1 || n > kMaxFrames) {
            error = fmt::format("--screenshot-every: N must be a whole number of frames from 1 to {}, got '{}'",
                                kMaxFrames, Shown(every[0]));
            return std::nullopt;
        }
        // The folder is made at the first picture; the one it goes in must be there.
        std::error_code ec;
        fs::path dir = fs::path(every[1]).lexically_normal();
        // Without this the parent of "frames/" would be "frames" itself, and the test below would
        // demand that the folder already exists.
        if (!dir.has_filename()) dir = dir.parent_path();  // "frames/"
        const fs::path parent = dir.parent_path();
        // Refuses an empty name, a path taken by something other than a folder, and a missing
        // parent. With "out" present, "out/shots" passes but "out/a/b" needs "out/a" first; a bare
        // "shots" has no parent and goes in the current folder.
        if (every[1].empty() || (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) ||
            (!parent.empty() && !fs::is_directory(parent, ec))) {
            error = fmt::format("--screenshot-every: cannot make the folder '{}' (its parent must be a folder)",
                                Shown(every[1]));
            return std::nullopt;
        }
        o.screenshotEvery = static_cast<int>(n);
        // Keeps the text as typed; the normalised path served only for the checks.
        o.screenshotDir = every[1];
    }
    return o;
}

#include "AppOptions.h"

#include <CLI/CLI.hpp>

#include "platform/core/Log.h"

std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error, std::string& helpText) {
    AppOptions o;
    CLI::App app{"Inkfield: draw your army, watch it fight."};
    app.add_flag("--headless", o.headless, "Run without a window (offscreen rendering when GL is there)");
    app.add_flag("--demo", o.demo, "Play the headless demo and print a summary");
    app.add_option("--data-dir", o.dataDir, "Folder of the saved state and the log");
    app.add_option("--services", o.servicesFile,
                   "Services configuration (JSON); default: services.json in the data folder");
    app.add_option("--content", o.contentDir, "Folder of the authored content");
    app.add_option("--seed", o.seed, "Seed of the game's random generator");
    app.add_option("--frames", o.frames, "Stop after this many frames")
        ->check(CLI::Validator(
            [](const std::string& v) {
                try {
                    size_t used = 0;
                    long n = std::stol(v, &used);
                    if (used == v.size() && n >= 1) return std::string();
                } catch (const std::exception&) {
                }
                return "expected a whole number of frames >= 1, got '" + v + "'";
            },
            "FRAMES"));
    app.add_option("--report", o.reportFile, "Write a JSON report of the run to this file");
    app.add_option("--log-level", o.logLevel, "debug, info, warn or error")
        ->check(CLI::IsMember({"debug", "trace", "info", "warn", "warning", "error", "off"}));
    std::string size;
    app.add_option("--size", size, "Window size as WxH (default 540x960)");
    app.add_option("--screenshot", o.screenshotFile, "Write the last frame as PNG");
    std::vector<std::string> every;
    app.add_option("--screenshot-every", every, "N DIR: write every Nth frame as PNG into DIR")->expected(2);
    app.add_option("--script", o.scriptFile, "Drive the game with an input script")->check(CLI::ExistingFile);
    app.add_option("--speed", o.speed, "Headless pacing as a multiple of real time (0 = flat out)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--check-content", o.checkContentDir, "Validate every content file under DIR and exit")
        ->check(CLI::ExistingDirectory);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        helpText = app.help();
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 64 ||
            h < 64 || w > 8192 || h > 8192) {
            error = "--size: expected WxH with each side between 64 and 8192, got '" + size + "'";
            return std::nullopt;
        }
        o.width = w;
        o.height = h;
    }
    if (!every.empty()) {
        try {
            size_t used = 0;
            o.screenshotEvery = std::stoi(every[0], &used);
            if (used != every[0].size() || o.screenshotEvery < 1) throw std::invalid_argument("n");
        } catch (const std::exception&) {
            error = "--screenshot-every: N must be a whole number of frames >= 1, got '" + every[0] + "'";
            return std::nullopt;
        }
        o.screenshotDir = every[1];
    }
    return o;
}

#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Everything the command line can say.
struct AppOptions {
    // Limits of --speed (besides 0, flat out) and of each side of --size.
    static constexpr double kMinSpeed = 0.01, kMaxSpeed = 1000.0;
    static constexpr long long kMinSide = 64, kMaxSide = 8192;

    bool headless = false;
    bool demo = false;
    bool lowGraphics = false;  // start on the low graphics setting (not stored)
    std::string dataDir;  // empty: the user's data folder
    std::string contentDir;
    std::uint32_t seed = 1;
    long frames = -1;  // -1: until the window closes (headless demo: its own length)
    std::string reportFile;
    std::string logLevel = "info";
    int width = 540, height = 960;
    std::string screenshotFile;
    int screenshotEvery = 0;
    std::string screenshotDir;
    std::string scriptFile;
    double speed = 0.0;  // headless pacing as a multiple of real time; 0 = as fast as possible
    std::string checkContentDir;
    std::string servicesFile;  // empty: services.json in the data folder, when there is one
    std::string traceFile;     // empty: no trace
    std::string levelFile;     // empty: the saved level's choice
    int traceEvery = 6;        // frames between two trace samples
};

// Parses argv. On a bad option returns nullopt and sets error to one line that
// names the option; on --help sets helpText instead.
std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error, std::string& helpText);

/*
 * Parses the command line and then does one of three things: prints help, checks a content folder,
 * or runs the game. The exit code is 0 for help or a check without problems, 1 for content
 * problems, 2 for bad options, and otherwise what the app returns.
 */
#include <cstdio>

#include "AppOptions.h"
#include "GameApp.h"
#include "game/flow/ContentChecker.h"

int main(int argc, char** argv) {
    std::string error, help;
    auto options = ParseOptions(argc, argv, error, help);
    if (!options) {
        // Help also arrives as missing options; a non-empty help text is what tells it from an
        // error.
        if (!help.empty()) {
            std::fputs(help.c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "inkfield: %s\n", error.c_str());
        return 2;
    }
    if (!options->checkContentDir.empty()) {
        const auto problems = ContentChecker::CheckLines(options->checkContentDir);
        for (const auto& line : problems) std::printf("%s\n", line.c_str());
        if (problems.empty()) std::printf("content under %s: all well\n", options->checkContentDir.c_str());
        return problems.empty() ? 0 : 1;
    }
    GameApp app(std::move(*options));
    return app.Run();
}

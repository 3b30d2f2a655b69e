#include <cstdio>

#include "AppOptions.h"
#include "GameApp.h"

int main(int argc, char** argv) {
    std::string error, help;
    auto options = ParseOptions(argc, argv, error, help);
    if (!options) {
        if (!help.empty()) {
            std::fputs(help.c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "inkfield: %s\n", error.c_str());
        return 2;
    }
    GameApp app(std::move(*options));
    return app.Run();
}

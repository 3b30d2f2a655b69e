// A command line (arguments separated by NUL bytes) through the option
// parser: a result or one readable line, never an exception or a crash.
#include <vector>

#include "AppOptions.h"
#include "FuzzTarget.h"

// Splits the input at NUL bytes after a fixed program name: "a", NUL, NUL, "b" gives "a", an empty
// argument and "b". A NUL at the very end adds nothing more.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"inkfield"};
    std::string current;
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<char*> argv;
    // These pointers reach into the strings of args, so args must not change from here on. The
    // null that follows matches what main receives.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string error, help;
    const auto options = ParseOptions(static_cast<int>(args.size()), argv.data(), error, help);
    FUZZ_REQUIRE(options || !error.empty() || !help.empty(), "a refusal says why");
    FUZZ_REQUIRE(error.size() < kMaxMessage, "message length");
    if (options) {
        FUZZ_REQUIRE(options->width >= AppOptions::kMinSide && options->width <= AppOptions::kMaxSide, "width");
        // Zero is accepted although it lies outside the range; likewise frames may be -1 but not
        // 0.
        FUZZ_REQUIRE(options->speed == 0.0 || (options->speed >= AppOptions::kMinSpeed && options->speed <= AppOptions::kMaxSpeed),
                     "speed");
        FUZZ_REQUIRE(options->frames == -1 || options->frames >= 1, "frames");
    }
    return 0;
}

#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Shared by the fuzz targets: a property every input must keep. A broken one
// aborts, which libFuzzer (and the replay driver) count as a crash.
#define FUZZ_REQUIRE(cond, what)                                                  \
    do {                                                                          \
        if (!(cond)) {                                                            \
            std::fprintf(stderr, "fuzz: property broken: %s (%s)\n", what, #cond); \
            std::abort();                                                         \
        }                                                                         \
    } while (0)

// Messages stay readable whatever the input holds.
constexpr std::size_t kMaxMessage = 1000;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

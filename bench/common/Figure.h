#pragma once
#include <cstdio>
#include <string>

// One derived figure of a benchmark run (a ratio or a cost), printed so that
// bench/run shows it on a line of its own.
inline void PrintFigure(const std::string& name, double value, const char* unit = "") {
    std::printf("figure: %s = %.4g %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

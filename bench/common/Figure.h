#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// One derived figure of a benchmark run (a ratio or a cost), printed so that
// bench/run shows it on a line of its own and in its summary table. A target,
// where one exists, is printed with it: "[target <= 100]".
inline void PrintFigure(const std::string& name, double value, const char* unit = "", double targetAtMost = NAN) {
    if (std::isnan(targetAtMost))
        std::printf("figure: %s = %.4g %s\n", name.c_str(), value, unit);
    else
        std::printf("figure: %s = %.4g %s [target <= %.4g]\n", name.c_str(), value, unit, targetAtMost);
    std::fflush(stdout);
}

// Per-frame costs: every figure of a frame is a median and a 99th percentile,
// never a mean that hides the frames a player feels.
struct FrameTimes {
    std::vector<double> ms;
    double Quantile(double q) const {
        if (ms.empty()) return NAN;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        const size_t i = std::min(s.size() - 1, static_cast<size_t>(std::ceil(q * static_cast<double>(s.size()))) - (q > 0 ? 1 : 0));
        return s[i];
    }
    double median() const { return Quantile(0.5); }
    double p99() const { return Quantile(0.99); }
};

// Times each of n calls of frame (milliseconds).
inline FrameTimes TimeFrames(int n, const std::function<void()>& frame) {
    FrameTimes t;
    t.ms.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        t.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return t;
}

// "NAME median" and "NAME p99", each a figure; the target applies to the p99.
inline void PrintFrameFigure(const std::string& name, const FrameTimes& t, const char* unit = "ms",
                             double p99AtMost = NAN) {
    PrintFigure(name + " median", t.median(), unit);
    PrintFigure(name + " p99", t.p99(), unit, p99AtMost);
}

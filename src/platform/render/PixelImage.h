#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

// RGBA8 pixels read back from a frame. Rows run bottom to top, so At(x, y)
// uses the same bottom-left origin as screen points.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return rgba.empty(); }
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    Color ColorAt(int x, int y) const;
    // Writes a PNG (top row first, as image viewers expect).
    bool WritePng(const std::string& path, std::string* error = nullptr) const;
    // The same PNG file in memory; empty when there are no pixels.
    std::vector<std::uint8_t> EncodePng() const;
};

#pragma once
#include <cstdint>
#include <vector>

// RGBA pixels (rows top to bottom) that the UI uploads to the renderer on
// first use; bump version after changing the pixels to upload them again.
struct UITexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    unsigned version = 0;
};

// Texture coordinates of a picture: (u0, v0) is its top-left corner.
struct UVRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

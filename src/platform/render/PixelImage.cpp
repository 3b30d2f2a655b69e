/*
 * Reads pixels as colours and encodes the image as PNG, to memory or to a file. Both encoders walk
 * the rows from last to first, since the pixels are stored bottom row first and PNG starts at the
 * top.
 */
#include "platform/render/PixelImage.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

Color PixelImage::ColorAt(int x, int y) const {
    const std::uint8_t* p = At(x, y);
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

std::vector<std::uint8_t> PixelImage::EncodePng() const {
    std::vector<std::uint8_t> out;
    if (empty() || width <= 0 || height <= 0) return out;
    const int stride = width * 4;
    // For a 2 by 3 image the stride is 8 and the last row starts at byte 16; the negative stride
    // then steps to 8 and 0.
    const std::uint8_t* last = rgba.data() + static_cast<size_t>(height - 1) * stride;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
            // Appends, so the result is complete even if the data comes in several pieces.
            o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, width, height, 4, last, -stride);
    return out;
}

bool PixelImage::WritePng(const std::string& path, std::string* error) const {
    if (empty() || width <= 0 || height <= 0) {
        if (error) *error = "no pixels to write to " + path;
        return false;
    }
    // The last row in memory is the top of the picture.
    const int stride = width * 4;
    const std::uint8_t* last = rgba.data() + static_cast<size_t>(height - 1) * stride;
    if (!stbi_write_png(path.c_str(), width, height, 4, last, -stride)) {
        if (error) *error = "cannot write PNG " + path;
        return false;
    }
    return true;
}

#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/UITexture.h"

// A picture for an Image: a region of a texture, with a nine-slice border
// (left, bottom, right, top in texture pixels) for sliced drawing.
// pixelsPerUnit turns the border into canvas units.
struct Sprite {
    std::string name;
    std::shared_ptr<UITexture> texture;
    UVRect uv;
    Vector4 border{0.f};
    float pixelsPerUnit = 1.f;

    int width() const { return texture ? static_cast<int>(static_cast<float>(texture->width) * (uv.u1 - uv.u0)) : 0; }
    int height() const { return texture ? static_cast<int>(static_cast<float>(texture->height) * (uv.v1 - uv.v0)) : 0; }
    float aspect() const { return height() > 0 ? static_cast<float>(width()) / static_cast<float>(height()) : 1.f; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

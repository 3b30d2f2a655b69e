#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

// Screen-space geometry that the UI toolkit hands to the renderer each frame.
// Positions are in window pixels, origin at the top-left, y down. Texture 0 is
// plain white, so untextured quads only use the vertex colour.
using TextureId = std::uint32_t;

struct Vertex2D {
    Vector2 pos;
    Vector2 uv;
    Color color;
};

struct ClipRect {
    float x = 0, y = 0, w = -1, h = -1;  // w < 0: no clipping
};

struct DrawCmd2D {
    TextureId texture = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    ClipRect clip;
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCmd2D> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // Appends two triangles; merges into the last command when texture and clip match.
    void AddQuad(const Vertex2D& topLeft, const Vertex2D& topRight, const Vertex2D& bottomRight,
                 const Vertex2D& bottomLeft, TextureId texture = 0, const ClipRect& clip = {}) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {topLeft, topRight, bottomRight, bottomLeft});
        AddIndices({base, base + 1, base + 2, base, base + 2, base + 3}, texture, clip);
    }
    // Appends a triangle fan's worth of already-added vertices as triangles.
    void AddIndices(std::initializer_list<std::uint32_t> idx, TextureId texture, const ClipRect& clip) {
        if (commands.empty() || commands.back().texture != texture || !SameClip(commands.back().clip, clip))
            commands.push_back({texture, static_cast<std::uint32_t>(indices.size()), 0, clip});
        indices.insert(indices.end(), idx);
        commands.back().indexCount += static_cast<std::uint32_t>(idx.size());
    }

private:
    static bool SameClip(const ClipRect& a, const ClipRect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
};

// Textures the UI needs (font atlas, procedural sprites). The renderer
// implements it; without GL a null store hands out ids and keeps the pixels.
class TextureStore {
public:
    virtual ~TextureStore() = default;
    // rgba: width*height*4 bytes, rows top to bottom.
    virtual TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) = 0;
    virtual void UpdateTexture(TextureId id, int width, int height, const std::uint8_t* rgba) = 0;
    virtual void DestroyTexture(TextureId id) = 0;
};

#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/PixelImage.h"

namespace render_detail {
class Backend;
}

// An offscreen colour + depth target that a Camera draws into and the UI can
// show: textureId() is valid in DrawList2D (uv (0,0) is the picture's top-left,
// like every other texture). Made by RenderSystem::CreateRenderTexture.
// Without GL it still has a size and an id; nothing is drawn into it.
class RenderTexture {
public:
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    TextureId textureId() const { return m_id; }
    // Fills colour with c and resets depth.
    void Clear(const Color& c = Color(0, 0, 0, 0));
    // Replaces the colour with an image of the same size (a video frame).
    void Upload(const PixelImage& image);

    // Renderer use.
    RenderTexture(std::weak_ptr<render_detail::Backend> backend, TextureId id, int w, int h)
        : m_backend(std::move(backend)), m_id(id), m_width(w), m_height(h) {}

private:
    std::weak_ptr<render_detail::Backend> m_backend;
    TextureId m_id;
    int m_width;
    int m_height;
};

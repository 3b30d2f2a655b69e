/*
 * Stands in for a GPU backend: draw and pass calls are empty, while textures and render targets
 * share one map from id to RGBA bytes. Both kinds are created through UpdateTexture, which sizes
 * the storage that clears, uploads and reads later look up by id. Because passes write nothing, a
 * render target holds only what a clear, an upload or a texture update put there.
 */
#include <unordered_map>

#include "platform/render/detail/Backend.h"

namespace render_detail {
namespace {

// Keeps texture pixels on the CPU so that UI and video code behave the same
// without GL; draws nothing.
class NullBackend final : public Backend {
public:
    bool hasGL() const override { return false; }
    void BeginFrame(int, int) override {}
    void DrawShadowMap(const ShadowPass&, const std::vector<InstanceData>&, const std::vector<MeshBatch>&,
                       RenderSystem::FrameStats&) override {}
    void BeginPass(const CameraPass&) override {}
    void DrawMeshes(const std::vector<InstanceData>&, const std::vector<MeshBatch>&, RenderSystem::FrameStats&) override {}
    void DrawDynamic(const std::vector<DynVertex>&, const std::vector<DynBatch>&, RenderSystem::FrameStats&) override {}
    void DrawOverlay(const DrawList2D&, int, int) override {}
    void EndPass() override {}

    TextureId CreateTexture(int w, int h, const std::uint8_t* rgba) override {
        // The id is used up even if UpdateTexture rejects the size; such an id has no map entry,
        // so ReadPixels gives an empty image for it.
        const TextureId id = m_next++;
        UpdateTexture(id, w, h, rgba);
        return id;
    }
    void UpdateTexture(TextureId id, int w, int h, const std::uint8_t* rgba) override {
        if (id == 0 || w <= 0 || h <= 0) return;
        // Inserts an entry if the id has none, so this also serves as the creation path.
        PixelImage& img = m_textures[id];
        img.width = w;
        img.height = h;
        // Null pixels leave the image opaque white.
        img.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        // Stored bottom row first, like a read-back frame.
        if (rgba)
            for (int y = 0; y < h; ++y)
                std::copy_n(rgba + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4,
                            img.rgba.begin() + static_cast<long>(static_cast<size_t>(y) * w * 4));
    }
    void DestroyTexture(TextureId id) override { m_textures.erase(id); }
    TextureId CreateRenderTarget(int w, int h) override {
        const TextureId id = CreateTexture(w, h, nullptr);
        // Replaces the white fill from the null upload with transparent black.
        ClearRenderTarget(id, Color(0, 0, 0, 0));
        return id;
    }
    void ClearRenderTarget(TextureId id, const Color& c) override {
        auto it = m_textures.find(id);
        if (it == m_textures.end()) return;
        const std::uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
        for (size_t i = 0; i < it->second.rgba.size(); i += 4) std::copy_n(px, 4, it->second.rgba.begin() + static_cast<long>(i));
    }
    void UploadRenderTarget(TextureId id, const PixelImage& image) override {
        auto it = m_textures.find(id);
        // An upload never resizes a target; a size mismatch leaves the old pixels in place.
        if (it == m_textures.end() || it->second.width != image.width || it->second.height != image.height) return;
        it->second.rgba = image.rgba;
    }
    // The size arguments are ignored; the result is a copy at the stored size.
    PixelImage ReadPixels(TextureId id, int, int) override {
        auto it = m_textures.find(id);
        return it == m_textures.end() ? PixelImage{} : it->second;
    }

private:
    // Clamping first keeps the result within 0 to 255; 0.5 gives 127.5, which rounds to 128.
    static std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.f)); }
    std::unordered_map<TextureId, PixelImage> m_textures;
    // Starts at 1 because UpdateTexture treats id 0 as no texture.
    TextureId m_next = 1;
};

}  // namespace

std::shared_ptr<Backend> CreateNullBackend() { return std::make_shared<NullBackend>(); }

}  // namespace render_detail

#pragma once
#include <unordered_map>
#include <vector>

#include "platform/render/detail/Backend.h"
#include "platform/render/detail/FontAtlas.h"

class Renderer;
class MeshRenderer;
class LineRenderer;
class TrailRenderer;
class ParticleSystem;
class TextMesh;

namespace render_detail {

// Turns the visible renderers of one camera into instance lists and
// camera-facing geometry. Scratch storage is kept between frames.
struct FrameBuilder {
    std::vector<InstanceData> instances;
    std::vector<MeshBatch> batches;
    std::vector<DynVertex> dynVertices;
    std::vector<DynBatch> dynBatches;

    const FontAtlas* font = nullptr;
    TextureId fontTexture = 0;
    TextureId particleTexture = 0;
    // A mesh whose bounds cover a smaller radius on screen (pixels) draws its
    // distant mesh instead; each further step down at half the radius. 0: off.
    float lodPixels = 0.f;
    bool details = true;  // draw the renderers marked as details

    void Build(const Camera& camera, const std::vector<Renderer*>& renderers, RenderSystem::FrameStats& stats);

private:
    struct Opaque {
        std::shared_ptr<Mesh> mesh;
        bool lit;
        bool castShadows;
        std::vector<InstanceData> items;
    };
    struct Transparent {
        float distance;
        std::shared_ptr<Mesh> mesh;
        bool lit;
        InstanceData item;
    };
    struct Ribbon {
        Vector3 pos;
        float width;
        Color color;
    };

    void AddMesh(MeshRenderer& r, RenderSystem::FrameStats& stats);
    void AddLine(const LineRenderer& r);
    void AddTrail(const TrailRenderer& r);
    void AddParticles(const ParticleSystem& p);
    void AddText(const TextMesh& t);
    void AddRibbon(const std::vector<Ribbon>& points, bool loop);
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector2& uvA, const Vector2& uvC,
                 const Color& color);
    void BeginDyn(TextureId texture);
    bool Visible(const Vector3& center, float radius) const;

    Vector4 m_planes[6];
    Vector3 m_camPos{0.f};
    Vector3 m_camForward{0, 0, 1};
    float m_pixelsPerUnit = 0.f;  // screen pixels of one unit at unit depth
    Quaternion m_camRot{1, 0, 0, 0};
    std::uint32_t m_mask = ~0u;
    std::vector<Opaque> m_opaque;
    std::unordered_map<std::uint64_t, size_t> m_opaqueIndex;
    std::vector<Transparent> m_transparent;
    std::vector<Ribbon> m_ribbon;
    std::vector<std::uint32_t> m_codepoints;
};

}  // namespace render_detail

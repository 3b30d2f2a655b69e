#pragma once
// Private to the render module: the line between building a frame on the CPU
// and drawing it with GL (or not drawing it at all).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Mesh.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderSystem.h"

namespace render_detail {

struct InstanceData {
    Matrix4x4 model;
    Color color;
};
static_assert(sizeof(InstanceData) == 80);

struct DynVertex {
    Vector3 pos;
    Vector2 uv;
    Color color;
};
static_assert(sizeof(DynVertex) == 36);

struct MeshBatch {
    std::shared_ptr<Mesh> mesh;
    bool lit = true;
    bool transparent = false;
    bool castShadows = true;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
};

struct DynBatch {
    TextureId texture = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
};

struct LightState {
    Vector3 direction{0.3f, -1.f, 0.5f};  // the way the light travels
    Vector3 color{1.f, 0.96f, 0.9f};
    Vector3 ambient{0.42f, 0.45f, 0.5f};  // from the sky, above
    Vector3 ground{0.42f, 0.45f, 0.5f};   // bounced, below
    Vector3 rim{0.f};                     // colour times intensity
    float hazeDensity = 0.f;
    float shadowStrength = 0.75f;
    bool sky = false;
};

// The depth picture of the scene seen from the key light.
struct ShadowPass {
    Matrix4x4 viewProj{1.f};
    int size = 2048;
    bool soft = true;
    // World size of one texel, for the receivers' normal offset.
    float texelWorld = 0.05f;
};

struct CameraPass {
    Matrix4x4 viewProj{1.f};
    int x = 0, y = 0, w = 1, h = 1;  // viewport in target pixels, bottom-left origin
    CameraClearFlags clear = CameraClearFlags::SolidColor;
    Color background;
    TextureId target = 0;  // 0: the window
    LightState light;
    Vector3 cameraPosition{0.f};
    Matrix4x4 inverseViewProj{1.f};
    bool shadows = false;  // the last DrawShadowMap applies
    bool tone = true;      // linear shading with the tone curve; false: the plain old shading
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool hasGL() const = 0;

    virtual void BeginFrame(int screenW, int screenH) = 0;
    // Before BeginPass: fills the shadow map from the opaque lit batches.
    virtual void DrawShadowMap(const ShadowPass& shadow, const std::vector<InstanceData>& instances,
                               const std::vector<MeshBatch>& batches, RenderSystem::FrameStats& stats) = 0;
    virtual void BeginPass(const CameraPass& pass) = 0;
    virtual void DrawMeshes(const std::vector<InstanceData>& instances, const std::vector<MeshBatch>& batches,
                            RenderSystem::FrameStats& stats) = 0;
    virtual void DrawDynamic(const std::vector<DynVertex>& vertices, const std::vector<DynBatch>& batches,
                             RenderSystem::FrameStats& stats) = 0;
    virtual void DrawOverlay(const DrawList2D& list, int screenW, int screenH) = 0;
    virtual void EndPass() = 0;

    virtual TextureId CreateTexture(int w, int h, const std::uint8_t* rgba) = 0;
    virtual void UpdateTexture(TextureId id, int w, int h, const std::uint8_t* rgba) = 0;
    virtual void DestroyTexture(TextureId id) = 0;
    virtual TextureId CreateRenderTarget(int w, int h) = 0;
    virtual void ClearRenderTarget(TextureId id, const Color& c) = 0;
    virtual void UploadRenderTarget(TextureId id, const PixelImage& image) = 0;
    // id 0: the window's back buffer of screenW x screenH.
    virtual PixelImage ReadPixels(TextureId id, int screenW, int screenH) = 0;
};

// Needs a current GL context; returns null (with a logged reason) when it
// cannot set up its shaders.
std::shared_ptr<Backend> CreateGLBackend();
std::shared_ptr<Backend> CreateNullBackend();

}  // namespace render_detail

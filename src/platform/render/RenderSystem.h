#pragma once
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderTexture.h"

class Camera;
class Light;
class Renderer;
class Window;
struct RenderSystemFont;
namespace render_detail {
class Backend;
struct FrameBuilder;
struct ShadowPass;
}

// Draws the scene every frame: every enabled camera in ascending depth
// (opaque meshes, then transparent meshes back to front, then lines, trails,
// particles and 3D text), then the screen overlay the UI submitted.
// Without a GL context it is a null renderer: cameras, registration and
// textures all work, nothing is drawn and ReadPixels returns nothing.
//
// The GL context (the Window) must outlive this system.
class RenderSystem : public EngineSystem, public TextureStore {
public:
    // GL when the window has a context, else the null renderer at the window's size.
    explicit RenderSystem(Window& window);
    // Null renderer of that size (no window at all).
    RenderSystem(int width, int height);
    ~RenderSystem() override;

    int order() const override { return 1000; }
    void OnRender() override;

    bool hasGL() const;
    int screenWidth() const;
    int screenHeight() const;
    // Null renderer only; with a window the size follows the window.
    void SetScreenSize(int width, int height);

    // The enabled camera tagged "MainCamera" (the first enabled such), or null.
    Camera* mainCamera() const;
    const std::vector<Camera*>& cameras() const { return m_cameras; }
    // The light in use, or null for the default light.
    Light* activeLight() const;

    // The screen-space overlay (window pixels, top-left origin), drawn over
    // every camera. The list is copied and kept: it is drawn every frame until
    // the next submit. Submit before OnRender (systems with order < 1000) for
    // it to show in the same frame.
    void SubmitOverlay(const DrawList2D& list);
    void ClearOverlay();

    // TextureStore: ids for DrawList2D. Id 0 is plain white.
    TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override;
    void UpdateTexture(TextureId id, int width, int height, const std::uint8_t* rgba) override;
    void DestroyTexture(TextureId id) override;

    std::shared_ptr<RenderTexture> CreateRenderTexture(int width, int height);
    // Draws one camera right away into its target (the window or its texture).
    void RenderCamera(Camera& camera);
    // Pixels of the window's current frame (target null) or of a render texture.
    PixelImage ReadPixels(const RenderTexture* target = nullptr) const;

    // How much of the look is drawn; the light of the scene says what it
    // looks like. Low is the setting for slow devices, Plain the shading
    // before the look (for benchmarks and for drivers that need it).
    struct Look {
        bool shadows = true;
        int shadowMapSize = 2048;
        bool softShadows = true;
        bool rim = true;
        bool haze = true;
        bool sky = true;
        // Linear shading with hemisphere ambient and the tone curve; off: the plain shading.
        bool tone = true;
        // Shadows are drawn up to this distance from the camera.
        float shadowDistance = 90.f;
        // The shadow map is redrawn every this many frames of a camera (units
        // move a few centimetres a frame, so a map a frame old still fits).
        int shadowInterval = 2;
        // Round shapes whose bounds cover a smaller radius on screen (pixels)
        // draw with fewer facets (see Mesh::distant); 0: always in full.
        float lodPixels = 20.f;
        // Renderers marked as details (MeshRenderer::detail) are drawn.
        bool details = true;
        static Look High() { return {}; }
        // A quarter of the shadow map's pixels with one tap in place of four,
        // redrawn half as often, no rim, no ground details, and round shapes
        // stepping down at twice the size on screen. (Drawing the scene
        // smaller and stretching it saved little on llvmpipe and blurred thin
        // figures below 3:1 against the night ground.)
        static Look Low() {
            Look l;
            l.shadowMapSize = 1024;
            l.softShadows = false;
            l.rim = false;
            l.shadowInterval = 4;
            l.lodPixels = 40.f;
            l.details = false;
            return l;
        }
        static Look Plain() {
            Look l;
            l.shadows = l.softShadows = l.rim = l.haze = l.sky = l.tone = false;
            l.lodPixels = 0.f;
            return l;
        }
    };
    void SetLook(const Look& look) { m_look = look; }
    const Look& look() const { return m_look; }

    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        int meshInstances = 0;
        int culled = 0;
        long triangles = 0;
    };
    const FrameStats& lastFrameStats() const { return m_stats; }

    // Component registration (Renderer, Camera and Light do this themselves).
    void Register(Renderer& r);
    void Unregister(Renderer& r);
    void Register(Camera& c);
    void Unregister(Camera& c);
    void Register(Light& l);
    void Unregister(Light& l);

private:
    void DrawCamera(Camera& camera);
    render_detail::ShadowPass ShadowFor(const Camera& camera, const Vector3& lightDirection) const;
    void EnsureFont();

    Window* m_window = nullptr;
    int m_width = 540;
    int m_height = 960;
    std::shared_ptr<render_detail::Backend> m_backend;
    std::unique_ptr<render_detail::FrameBuilder> m_builder;
    std::vector<Renderer*> m_renderers;
    std::vector<Camera*> m_cameras;
    std::vector<Light*> m_lights;
    DrawList2D m_overlay;
    FrameStats m_stats;
    Look m_look;
    // The camera the shadow map was last drawn for, and how many of its frames ago.
    const Camera* m_shadowCamera = nullptr;
    int m_shadowAge = 0;
    int m_shadowSize = 0;
    Matrix4x4 m_shadowViewProj{1.f};  // of that camera then: a jump or a new field of view redraws
    std::unique_ptr<RenderSystemFont> m_font;
    bool m_hasText = false;
};

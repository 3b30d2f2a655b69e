/*
 * Keeps lists of renderers, cameras and lights that it does not own, and turns them into draws
 * through a GL or null backend. OnRender walks the cameras by depth. For each one DrawCamera fills
 * a pass description, has the frame builder collect what to draw, redraws the shadow map if it is
 * stale, then submits meshes and dynamic geometry. The shadow and main draws share the builder's
 * output, so Build must run before both. Components hold a back pointer that Register sets and
 * that Unregister or the destructor clears.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Window.h"
#include "platform/render/detail/Backend.h"
#include "platform/render/detail/FontAtlas.h"
#include "platform/render/detail/FrameBuilder.h"

namespace {
// A soft round dot for particles.
std::vector<std::uint8_t> ParticleDot(int size) {
    // Every channel starts at 255, so the colour stays white to the edge and only the alpha
    // written below shapes the dot.
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres map into -1..1: with size 32, x = 0 gives -0.96875 and x = 31 gives
            // 0.96875.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Alpha is full out to 0.65 of the radius and eases to 0 at the rim; d = 0.825 gives a
            // = 0.5, which the smoothstep keeps at about 127 of 255.
            const float a = Mathf::Clamp01((1.f - d) / 0.35f);
            px[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(a * a * (3.f - 2.f * a) * 255.f);
        }
    return px;
}
}  // namespace

struct RenderSystemFont {
    render_detail::FontAtlas atlas;
    bool tried = false;
};

RenderSystem::RenderSystem(Window& window) : m_window(&window) {
    m_width = window.pixelWidth();
    m_height = window.pixelHeight();
    if (window.IsOpen()) {
        window.MakeCurrent();
        m_backend = render_detail::CreateGLBackend();
        if (!m_backend) Log::Warn("render: the GL context cannot run the renderer's shaders; nothing will be drawn");
    }
    // Stands in both for a closed window and for a GL backend that could not be made, because the
    // other methods call m_backend without a null check.
    if (!m_backend) m_backend = render_detail::CreateNullBackend();
    m_builder = std::make_unique<render_detail::FrameBuilder>();
    const auto dot = ParticleDot(32);
    m_builder->particleTexture = m_backend->CreateTexture(32, 32, dot.data());
}

RenderSystem::RenderSystem(int width, int height) : m_width(std::max(1, width)), m_height(std::max(1, height)) {
    m_backend = render_detail::CreateNullBackend();
    m_builder = std::make_unique<render_detail::FrameBuilder>();
}

// Components can outlive the system. Clearing their back pointers keeps a later OnDisable or
// destructor from calling Unregister on a dead object.
RenderSystem::~RenderSystem() {
    for (Renderer* r : m_renderers) {
        r->m_system = nullptr;
        r->m_slot = -1;
    }
    for (Camera* c : m_cameras) c->m_system = nullptr;
    for (Light* l : m_lights) l->m_system = nullptr;
    // The context is made current before the objects below are released. RenderTexture holds the
    // backend weakly, so one destroyed after the reset skips its own DestroyTexture.
    if (m_window && m_window->IsOpen()) m_window->MakeCurrent();
    m_font.reset();
    m_builder.reset();
    m_backend.reset();
}

bool RenderSystem::hasGL() const { return m_backend->hasGL(); }
// An open window's live size wins; m_width and m_height are the fallback without a window or after
// it closes.
int RenderSystem::screenWidth() const { return m_window && m_window->IsOpen() ? m_window->pixelWidth() : m_width; }
int RenderSystem::screenHeight() const { return m_window && m_window->IsOpen() ? m_window->pixelHeight() : m_height; }

void RenderSystem::SetScreenSize(int width, int height) {
    m_width = std::max(1, width);
    m_height = std::max(1, height);
}

Camera* RenderSystem::mainCamera() const {
    for (Camera* c : m_cameras)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

// The earliest registered light wins. When it unregisters, the next in order takes over.
Light* RenderSystem::activeLight() const { return m_lights.empty() ? nullptr : m_lights.front(); }

void RenderSystem::SubmitOverlay(const DrawList2D& list) { m_overlay = list; }
void RenderSystem::ClearOverlay() { m_overlay.Clear(); }

TextureId RenderSystem::CreateTexture(int width, int height, const std::uint8_t* rgba) {
    return m_backend->CreateTexture(width, height, rgba);
}
void RenderSystem::UpdateTexture(TextureId id, int width, int height, const std::uint8_t* rgba) {
    m_backend->UpdateTexture(id, width, height, rgba);
}
void RenderSystem::DestroyTexture(TextureId id) { m_backend->DestroyTexture(id); }

std::shared_ptr<RenderTexture> RenderSystem::CreateRenderTexture(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Warn("render: render texture of size {}x{} refused", width, height);
        return nullptr;
    }
    const TextureId id = m_backend->CreateRenderTarget(width, height);
    // Id 0 counts as failure here, since a zero target id means the window in ReadPixels and
    // CameraPass.
    if (!id) return nullptr;
    return std::make_shared<RenderTexture>(m_backend, id, width, height);
}

PixelImage RenderSystem::ReadPixels(const RenderTexture* target) const {
    if (!target && !m_backend->hasGL()) return {};
    return m_backend->ReadPixels(target ? target->textureId() : 0, screenWidth(), screenHeight());
}

void RenderSystem::EnsureFont() {
    // The font object is created before loading and kept if that fails, so a missing font is tried
    // and warned about once, not for each camera drawn.
    if (m_font) return;
    m_font = std::make_unique<RenderSystemFont>();
    std::string error;
    if (!m_font->atlas.Load(render_detail::FontAtlas::kDefaultPath, 48.f, &error)) {
        Log::Warn("render: 3D text is off: {}", error);
        return;
    }
    m_builder->font = &m_font->atlas;
    m_builder->fontTexture = m_backend->CreateTexture(m_font->atlas.width(), m_font->atlas.height(), m_font->atlas.rgba().data());
}

void RenderSystem::OnRender() {
    // Reset before the GL check, so the null renderer reports zeros. RenderCamera does not reset,
    // so its counts add to the last frame's.
    m_stats = {};
    if (!m_backend->hasGL()) return;
    if (m_window) m_window->MakeCurrent();
    m_backend->BeginFrame(screenWidth(), screenHeight());
    // Sorts a copy because mainCamera depends on registration order in m_cameras. The stable sort
    // also keeps that order between cameras of equal depth.
    std::vector<Camera*> order = m_cameras;
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : order) DrawCamera(*c);
    m_backend->DrawOverlay(m_overlay, screenWidth(), screenHeight());
    if (m_window) m_window->NotifyFrameDrawn();
}

// Builds the light's orthographic view-projection by hand, fitted round a sphere that encloses the
// visible part of the camera's frustum.
render_detail::ShadowPass RenderSystem::ShadowFor(const Camera& camera, const Vector3& lightDirection) const {
    render_detail::ShadowPass sp;
    sp.size = m_look.shadowMapSize;
    sp.soft = m_look.softShadows;
    // The sphere round the camera's view up to the shadow distance: its size
    // does not change as the camera moves or turns, so shadows hold still.
    const float n = camera.nearClipPlane, f = std::min(camera.farClipPlane, m_look.shadowDistance);
    Vector3 corners[8];
    int k = 0;
    for (float z : {n, f})
        for (float x : {0.f, 1.f})
            for (float y : {0.f, 1.f}) corners[k++] = camera.ViewportToWorldPoint({x, y, z});
    Vector3 centre(0.f);
    for (const Vector3& c : corners) centre += c * 0.125f;
    float radius = 0.f;
    for (const Vector3& c : corners) radius = std::max(radius, Vec3::Distance(c, centre));
    // Rounding up to a multiple of 4 (61.3 becomes 64) hides small float differences between
    // frames that would otherwise rescale the map.
    radius = std::ceil(radius / 4.f) * 4.f;

    const Vector3 fwd = Vec3::Normalized(lightDirection);
    // For a nearly vertical light the cross product with the Y axis would shrink towards zero and
    // could not be normalized, so Z serves as the up hint.
    const Vector3 up0 = std::fabs(fwd.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Vector3 right = Vec3::Normalized(glm::cross(up0, fwd));
    const Vector3 up = glm::cross(fwd, right);
    // Casters up to 60 units toward the light from the sphere still throw their shadow in.
    const float zNear = -radius - 60.f, zFar = radius;
    Matrix4x4 m(1.f);
    // X and Y scale the sphere to -1..1. Depth covers 2 * radius + 60 units: radius 64 gives -124
    // to 64, a span of 188.
    const Vector3 rows[3] = {right / radius, up / radius, fwd * (2.f / (zFar - zNear))};
    for (int r = 0; r < 3; ++r) {
        // glm indexes column first, so m[c][r] writes each basis vector along a row. The fourth
        // column moves the sphere's centre to the origin.
        m[0][r] = rows[r].x;
        m[1][r] = rows[r].y;
        m[2][r] = rows[r].z;
        m[3][r] = -glm::dot(rows[r], centre);
    }
    // Recentres the uneven depth range: at radius 64 this adds 60 / 188, so -124 lands on -1 and
    // 64 on 1.
    m[3][2] -= (zFar + zNear) / (zFar - zNear);
    // Snap to whole texels so the edges do not crawl while the camera slides.
    const float half = static_cast<float>(sp.size) * 0.5f;
    // The world origin is the fixed reference. If it falls on texel 100.3, the whole projection
    // shifts by -0.3 texel.
    const Vector4 o = m * Vector4(0, 0, 0, 1);
    m[3][0] += (std::round(o.x * half) - o.x * half) / half;
    m[3][1] += (std::round(o.y * half) - o.y * half) / half;
    sp.viewProj = m;
    sp.texelWorld = 2.f * radius / static_cast<float>(sp.size);
    return sp;
}

void RenderSystem::RenderCamera(Camera& camera) {
    if (!m_backend->hasGL()) return;
    if (m_window) m_window->MakeCurrent();
    DrawCamera(camera);
}

void RenderSystem::DrawCamera(Camera& camera) {
    // Waits until a text renderer has registered, so scenes without text never load the atlas.
    // Both callers have already checked for GL.
    if (!m_font && m_hasText) EnsureFont();
    render_detail::CameraPass pass;
    const int tw = camera.targetWidth(), th = camera.targetHeight();
    pass.x = static_cast<int>(std::lround(camera.rect.x * static_cast<float>(tw)));
    pass.y = static_cast<int>(std::lround(camera.rect.y * static_cast<float>(th)));
    pass.w = camera.pixelWidth();
    pass.h = camera.pixelHeight();
    pass.viewProj = camera.viewProjectionMatrix();
    pass.clear = camera.clearFlags;
    pass.background = camera.backgroundColor;
    pass.target = camera.targetTexture ? camera.targetTexture->textureId() : 0;
    pass.cameraPosition = camera.viewPosition();
    pass.inverseViewProj = glm::inverse(pass.viewProj);
    pass.tone = m_look.tone;
    Light* light = activeLight();
    if (light) {
        const Light& l = *light;
        pass.light.direction = l.direction();
        pass.light.color = Vector3(l.color.r, l.color.g, l.color.b) * l.intensity;
        pass.light.ambient = Vector3(l.ambientColor.r, l.ambientColor.g, l.ambientColor.b);
        // A ground colour with zero alpha counts as unset and takes the ambient colour, which
        // makes the hemisphere light uniform.
        pass.light.ground = l.groundColor.a > 0.f ? Vector3(l.groundColor.r, l.groundColor.g, l.groundColor.b) : pass.light.ambient;
        if (m_look.rim) pass.light.rim = Vector3(l.rimColor.r, l.rimColor.g, l.rimColor.b) * l.rimIntensity;
        if (m_look.haze) pass.light.hazeDensity = l.hazeDensity;
        pass.light.shadowStrength = l.shadowStrength;
        pass.light.sky = m_look.sky && l.skyGradient;
    } else {
        pass.light.ground = pass.light.ambient;
    }
    // Both settings must be in place before Build, which reads the builder's state while it fills
    // the lists used below.
    m_builder->lodPixels = m_look.lodPixels;
    m_builder->details = m_look.details;
    m_builder->Build(camera, m_renderers, m_stats);
    if (light && light->shadows && m_look.shadows && m_look.tone) {
        // Still fresh: the same camera, barely moved, within the interval.
        float moved = 0.f;
        // Measures the largest change in any matrix column since the last redraw, not since the
        // last frame, so slow drift adds up until it passes the limit.
        for (int c = 0; c < 4; ++c) moved = std::max(moved, glm::length(pass.viewProj[c] - m_shadowViewProj[c]));
        // The age goes up only when the earlier tests pass. With interval 2, a redraw sets it to
        // 0, the next frame makes it 1 and reuses the map, and the one after reaches 2 and
        // redraws. Only one camera is remembered, so two shadowed cameras drawn in turn each
        // redraw.
        const bool fresh = m_shadowCamera == &camera && m_shadowSize == m_look.shadowMapSize && moved < 0.05f &&
                           ++m_shadowAge < std::max(1, m_look.shadowInterval);
        if (!fresh) {
            m_backend->DrawShadowMap(ShadowFor(camera, pass.light.direction), m_builder->instances, m_builder->batches, m_stats);
            m_shadowCamera = &camera;
            m_shadowSize = m_look.shadowMapSize;
            m_shadowViewProj = pass.viewProj;
            m_shadowAge = 0;
        }
        pass.shadows = true;
    } else if (m_shadowCamera == &camera) {
        // Forgetting the camera makes the map redraw at once when shadows come back on, instead of
        // reusing an old one.
        m_shadowCamera = nullptr;
    }
    m_backend->BeginPass(pass);
    m_backend->DrawMeshes(m_builder->instances, m_builder->batches, m_stats);
    m_backend->DrawDynamic(m_builder->dynVertices, m_builder->dynBatches, m_stats);
    m_backend->EndPass();
    ++m_stats.cameras;
}

void RenderSystem::Register(Renderer& r) {
    if (r.m_system) return;
    r.m_system = this;
    // The slot is the renderer's index in m_renderers, which lets Unregister remove it without a
    // search.
    r.m_slot = static_cast<int>(m_renderers.size());
    m_renderers.push_back(&r);
    if (r.kind() == Renderer::Kind::Text) m_hasText = true;
}

void RenderSystem::Unregister(Renderer& r) {
    if (r.m_system != this || r.m_slot < 0) return;
    const auto slot = static_cast<size_t>(r.m_slot);
    // The last renderer fills the gap: removing A from A, B, C leaves C, B. List order is
    // therefore not kept. If r is itself last, the copy changes nothing and its slot is cleared
    // below.
    m_renderers[slot] = m_renderers.back();
    m_renderers[slot]->m_slot = r.m_slot;
    m_renderers.pop_back();
    r.m_system = nullptr;
    r.m_slot = -1;
}

void RenderSystem::Register(Camera& c) {
    if (c.m_system) return;
    c.m_system = this;
    m_cameras.push_back(&c);
}

void RenderSystem::Unregister(Camera& c) {
    if (c.m_system != this) return;
    // Otherwise a new camera allocated at the same address could pass for the old one and reuse
    // its shadow map.
    if (m_shadowCamera == &c) m_shadowCamera = nullptr;
    // Unlike the renderer list, this keeps the order, which mainCamera and the depth sort rely on.
    std::erase(m_cameras, &c);
    c.m_system = nullptr;
}

void RenderSystem::Register(Light& l) {
    if (l.m_system) return;
    l.m_system = this;
    m_lights.push_back(&l);
}

void RenderSystem::Unregister(Light& l) {
    if (l.m_system != this) return;
    std::erase(m_lights, &l);
    l.m_system = nullptr;
}

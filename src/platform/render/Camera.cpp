/*
 * Computes a camera's view and projection and converts points between world, viewport and screen.
 * The conversions share viewPosition(), viewRotation() and effectiveFieldOfView(), so shake and
 * the horizontal fit affect picking as well as the matrices. Sizes are read from the target on
 * each call, and enabling or disabling the camera registers or unregisters it with the
 * RenderSystem.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

namespace {
constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;

RenderSystem* FindSystem(const Component& c) {
    Engine* e = c.scene().engine();
    return e ? e->GetSystem<RenderSystem>() : nullptr;
}
}  // namespace

Camera::~Camera() {
    if (m_system) m_system->Unregister(*this);
}

void Camera::OnEnable() {
    if (RenderSystem* s = FindSystem(*this)) s->Register(*this);
}

void Camera::OnDisable() {
    if (m_system) m_system->Unregister(*this);
}

int Camera::targetWidth() const {
    if (targetTexture) return targetTexture->width();
    // A camera that is not registered still looks up the engine's system, so it reports the real
    // screen size before it is enabled.
    const RenderSystem* s = m_system ? m_system : FindSystem(*this);
    return s ? s->screenWidth() : kDefaultWidth;
}

int Camera::targetHeight() const {
    if (targetTexture) return targetTexture->height();
    const RenderSystem* s = m_system ? m_system : FindSystem(*this);
    return s ? s->screenHeight() : kDefaultHeight;
}

// At least one pixel, so that aspect() and the screen conversions never divide by zero.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(rect.width * static_cast<float>(targetWidth())))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(rect.height * static_cast<float>(targetHeight())))); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

float Camera::effectiveFieldOfView() const {
    const float fov = Mathf::Clamp(fieldOfView, 0.01f, 179.f);
    const float a = aspect();
    if (referenceAspect <= 0.f || a >= referenceAspect) return fov;
    // Same horizontal half-angle as at the reference shape.
    const float tanH = std::tan(fov * Mathf::Deg2Rad * 0.5f) * referenceAspect;
    // With a field of 60, a reference of 0.5625 and an aspect of 0.45, tanH is about 0.325 and the
    // result about 71.6 degrees.
    return Mathf::Clamp(2.f * std::atan(tanH / a) * Mathf::Rad2Deg, 0.01f, 179.f);
}

Matrix4x4 Camera::projectionMatrix() const {
    const float n = std::max(1e-4f, nearClipPlane);
    // The far plane stays slightly beyond the near one; equal planes would make the projection
    // divide by zero.
    const float f = std::max(n * 1.001f, farClipPlane);
    return glm::perspectiveLH_NO(effectiveFieldOfView() * Mathf::Deg2Rad, aspect(), n, f);
}

Vector3 Camera::viewPosition() const { return transform().position() + transform().rotation() * shakeOffset; }
Quaternion Camera::viewRotation() const {
    // Multiplying on the right rolls the view about its own forward axis, whatever way the
    // transform faces.
    return shakeRoll == 0.f ? transform().rotation() : transform().rotation() * Quat::Euler(0.f, 0.f, shakeRoll);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Built from position and rotation alone, so a scale on the transform does not distort the
    // view.
    const Matrix4x4 world = glm::translate(Matrix4x4(1.f), viewPosition()) * glm::mat4_cast(viewRotation());
    return glm::inverse(world);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 clip = viewProjectionMatrix() * Vector4(world, 1.f);
    // Points in the camera's own plane have w near 0; the small substitute keeps the division
    // finite.
    const float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    const float depthAlong = glm::dot(world - viewPosition(), viewRotation() * Vector3(0, 0, 1));
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depthAlong};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const float tw = static_cast<float>(targetWidth()), th = static_cast<float>(targetHeight());
    // With a target 1000 wide and a rect at x 0.5 of width 0.5, viewport x 0.5 lands at 500 + 250
    // = 750.
    return {rect.x * tw + v.x * static_cast<float>(pixelWidth()), rect.y * th + v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const float tanHalf = std::tan(effectiveFieldOfView() * Mathf::Deg2Rad * 0.5f);
    const float nx = viewport.x * 2.f - 1.f, ny = viewport.y * 2.f - 1.f;
    // At distance z the half-height of the view is tanHalf * z, and the half-width is that times
    // the aspect; this undoes WorldToViewportPoint.
    const Vector3 local(nx * tanHalf * aspect() * viewport.z, ny * tanHalf * viewport.z, viewport.z);
    return viewPosition() + viewRotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(float x, float y, float d) const {
    const float tw = static_cast<float>(targetWidth()), th = static_cast<float>(targetHeight());
    const float vx = (x - rect.x * tw) / static_cast<float>(pixelWidth());
    const float vy = (y - rect.y * th) / static_cast<float>(pixelHeight());
    return ViewportToWorldPoint({vx, vy, d});
}

Ray Camera::ScreenPointToRay(float x, float y) const {
    const Vector3 nearPoint = ScreenToWorldPoint(x, y, nearClipPlane);
    const Vector3 farPoint = ScreenToWorldPoint(x, y, nearClipPlane + 1.f);
    // The two points are one unit of depth apart, so away from the picture's centre their
    // difference is longer than 1.
    return Ray(nearPoint, farPoint - nearPoint);
}

Camera* Camera::main(const Scene& scene) {
    Engine* e = scene.engine();
    RenderSystem* s = e ? e->GetSystem<RenderSystem>() : nullptr;
    return s ? s->mainCamera() : nullptr;
}

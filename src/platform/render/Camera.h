#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/render/RenderTexture.h"

class RenderSystem;
class Scene;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// A perspective camera. It looks along its transform's +Z with +X to the
// right of the picture and +Y up (a left-handed view, so nothing is mirrored).
//
// Screen points are in pixels of the whole target (the window, or the
// targetTexture), origin at the bottom-left, y up; the camera's rect places its
// viewport inside that. A screen point's z is the distance in front of the
// camera along its forward axis (world units). The target size comes from the
// RenderSystem (or the targetTexture); without a RenderSystem it is 540x960.
class Camera : public Component {
public:
    struct ViewportRect {
        float x = 0, y = 0, width = 1, height = 1;  // fractions of the target, bottom-left origin
    };

    float fieldOfView = 60.f;  // vertical, degrees
    // Horizontal fit for tall screens: when set (width / height, e.g. 9/16)
    // and the viewport is narrower than that, the camera keeps the horizontal
    // view it has at this shape and widens the vertical one, instead of
    // cutting the sides. fieldOfView stays the value for the reference shape.
    float referenceAspect = 0.f;
    // Shake: an offset of the view in the camera's own axes (and a roll in
    // degrees) on top of its transform, which keeps the pose it is given.
    Vector3 shakeOffset{0.f};
    float shakeRoll = 0.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    ViewportRect rect;
    // Cameras draw in ascending depth; the highest depth ends on top.
    float depth = 0.f;
    // Bit n set: objects on layer n are drawn.
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    // Draw into this texture instead of the window.
    std::shared_ptr<RenderTexture> targetTexture;

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    // Target and viewport sizes in pixels.
    int targetWidth() const;
    int targetHeight() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // The vertical field of view drawn with: fieldOfView, widened by the horizontal fit.
    float effectiveFieldOfView() const;

    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    // The view's position and rotation: the transform's, shaken.
    Vector3 viewPosition() const;
    Quaternion viewRotation() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // Behind the camera the x and y are mirrored and z is negative.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // Screen point (x, y) in pixels at distance `depth` in front of the camera.
    Vector3 ScreenToWorldPoint(float x, float y, float depth) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const { return ScreenToWorldPoint(screen.x, screen.y, screen.z); }
    // From the near plane through the screen point.
    Ray ScreenPointToRay(float x, float y) const;
    Ray ScreenPointToRay(const Vector2& p) const { return ScreenPointToRay(p.x, p.y); }
    // Viewport points: 0..1 across the camera's own rect.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

    // The enabled camera tagged "MainCamera" of the scene's RenderSystem, or null.
    static Camera* main(const Scene& scene);

private:
    friend class RenderSystem;
    RenderSystem* m_system = nullptr;
    int m_slot = -1;
};

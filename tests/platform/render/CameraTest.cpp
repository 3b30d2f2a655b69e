/*
 * Checks the camera's projection math against known geometry, with a null renderer that supplies a
 * screen size but needs no GL. A table of camera poses drives round trips from world to screen and
 * back, so the two directions have to agree. Other tests fix the direction of the screen axes, the
 * picking rays, the choice of the main camera and the wider view on tall screens. Every test makes
 * its own environment, so cameras left in one scene cannot affect another test.
 */
#include <gtest/gtest.h>

#include "RenderTestEnv.h"

namespace {

void ExpectVecNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraCase {
    const char* name;
    Vector3 position;
    Vector3 euler;
    float fov;
    Camera::ViewportRect rect;
    int textureSize;  // 0: the screen
};

// Values follow the field order of CameraCase, and an empty rect keeps the defaults of
// ViewportRect.
const CameraCase kCases[] = {
    {"straight", {0, 1, -10}, {0, 0, 0}, 60, {}, 0},
    {"menu tilt", {0, 20, -30}, {25, 0, 0}, 60, {}, 0},
    {"drawing tilt, narrow", {3, 15, -20}, {45, 10, 0}, 40, {}, 0},
    {"rolled, right half viewport", {-5, 4, 2}, {10, -30, 15}, 75, {0.5f, 0.f, 0.5f, 1.f}, 0},
    {"render texture", {0, 5.3f, -4}, {30, 180, 0}, 50, {}, 256},
};

}  // namespace

// Runs without GL: the null renderer still owns the screen size.
TEST(CameraMath, WorldToScreenAndBackAgree) {
    RenderEnv env(nullptr);
    for (const CameraCase& c : kCases) {
        SCOPED_TRACE(c.name);
        GameObject& go = env.scene().CreateGameObject(c.name);
        go.transform().SetPosition(c.position);
        go.transform().SetEulerAngles(c.euler);
        Camera& cam = go.AddComponent<Camera>();
        cam.fieldOfView = c.fov;
        cam.rect = c.rect;
        // With a target texture, pixel coordinates are measured in its 256 by 256 pixels instead
        // of the screen's.
        if (c.textureSize) cam.targetTexture = env.render->CreateRenderTexture(c.textureSize, c.textureSize);
        // The points are given in the camera's own space, so their z is the depth that the
        // projection must report.
        for (const Vector3 local : {Vector3(0, 0, 5), Vector3(1.5f, -2.f, 12.f), Vector3(-4, 3, 30), Vector3(0.2f, 0.1f, 0.5f)}) {
            const Vector3 world = go.transform().TransformPoint(local);
            const Vector3 screen = cam.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            // The tolerance grows with depth, from 0.002 up to one unit away to 0.06 at 30 units.
            ExpectVecNear(cam.ScreenToWorldPoint(screen), world, 2e-3f * std::max(1.f, local.z));
        }
        // The centre of the viewport is straight ahead.
        const float cx = (c.rect.x + c.rect.width / 2) * static_cast<float>(cam.targetWidth());
        // The rect holds fractions of the target. For the right half this gives 0.5 + 0.5 / 2 =
        // 0.75 of the width and 0.5 of the height, or pixel (405, 480) on a 540 by 960 screen.
        const float cy = (c.rect.y + c.rect.height / 2) * static_cast<float>(cam.targetHeight());
        ExpectVecNear(cam.ScreenToWorldPoint(cx, cy, 7.f), c.position + go.transform().forward() * 7.f, 1e-3f);
    }
}

TEST(CameraMath, ScreenAxesAreNotMirrored) {
    RenderEnv env(nullptr);
    Camera& cam = env.AddCamera({0, 0, -10}, {0, 0, 0});
    const Vector3 centre = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270.f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.f, 1e-3f);
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 0}).x, centre.x);  // world +X to the right
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 0}).y, centre.y);  // world +Y up (bottom-left origin)
    // Behind the camera: negative depth.
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -20}).z, 0.f);
}

TEST(CameraMath, RayThroughCentreHitsLookAtPoint) {
    RenderEnv env(nullptr);
    const Vector3 target(4, 0, 12);
    Camera& cam = env.AddCamera({-3, 18, -25}, target);
    const Ray ray = cam.ScreenPointToRay(cam.pixelWidth() / 2.f, cam.pixelHeight() / 2.f);
    // Projecting the offset onto the ray gives the distance to its nearest point, and a positive
    // value means the target is in front.
    const float along = glm::dot(target - ray.origin, ray.direction);
    EXPECT_GT(along, 0.f);
    EXPECT_LT(Vec3::Distance(ray.GetPoint(along), target), 1e-3f);
    // Rays start on the near plane. Only the central ray runs straight along the view axis, so
    // only there is the distance from the camera equal to the near distance.
    EXPECT_NEAR(Vec3::Distance(ray.origin, cam.transform().position()), cam.nearClipPlane, 1e-3f);

    // A ray through any pixel passes the world point that pixel shows.
    const Vector3 p(6, 1, 3);
    const Vector3 s = cam.WorldToScreenPoint(p);
    const Ray r2 = cam.ScreenPointToRay(s.x, s.y);
    EXPECT_LT(Vec3::Distance(r2.GetPoint(glm::dot(p - r2.origin, r2.direction)), p), 1e-3f);
}

TEST(CameraMath, MainCameraIsTheEnabledTaggedOne) {
    RenderEnv env(nullptr);
    EXPECT_EQ(Camera::main(env.scene()), nullptr);
    GameObject& other = env.scene().CreateGameObject("Other");
    other.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(env.scene()), nullptr);
    Camera& main = env.AddCamera({0, 0, -1}, {0, 0, 0});
    EXPECT_EQ(Camera::main(env.scene()), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::main(env.scene()), nullptr);
    main.SetEnabled(true);
    // The component is enabled again first, so the inactive object is the only reason left for
    // finding no camera.
    main.gameObject().SetActive(false);
    EXPECT_EQ(env.render->mainCamera(), nullptr);
}

// Tall screens keep the reference shape's horizontal view; wider ones keep the vertical.
TEST(CameraMath, HorizontalFitKeepsTheReferenceWidthOnTallScreens) {
    struct Case {
        int w, h;
        bool widened;
    };
    // The reference aspect is 9 / 16 = 0.5625. Only 1080 by 2340, at about 0.46, is narrower; 800
    // by 960, at about 0.83, is wider and keeps its vertical view.
    for (const Case c : {Case{540, 960, false}, Case{1080, 1920, false}, Case{1080, 2340, true}, Case{800, 960, false}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        RenderEnv env(nullptr);
        env.render->SetScreenSize(c.w, c.h);
        Camera& cam = env.AddCamera({0, 0, -10}, {0, 0, 0});
        cam.fieldOfView = 40.f;
        cam.referenceAspect = 9.f / 16.f;
        if (!c.widened) {
            EXPECT_FLOAT_EQ(cam.effectiveFieldOfView(), 40.f);
            continue;
        }
        EXPECT_GT(cam.effectiveFieldOfView(), 40.f);
        // A point on the edge of the reference picture's width lands on this screen's edge.
        const float halfWidth = 10.f * std::tan(20.f * Mathf::Deg2Rad) * 9.f / 16.f;
        // The plane lies 10 units away, so half its height is 10 x tan 20 = 3.64 and half the
        // reference width is 3.64 x 9 / 16, about 2.05.
        EXPECT_NEAR(cam.WorldToScreenPoint({halfWidth, 0, 0}).x, static_cast<float>(c.w), 1.f);
        EXPECT_NEAR(cam.ScreenToWorldPoint(static_cast<float>(c.w), static_cast<float>(c.h) / 2, 10.f).x, halfWidth, 1e-3f);
        // Off, the same camera crops the sides.
        cam.referenceAspect = 0.f;
        // Without the fit, half the visible width is only about 1.68, so the same point lands near
        // pixel 1198, well past the edge at 1080.
        EXPECT_GT(cam.WorldToScreenPoint({halfWidth, 0, 0}).x, static_cast<float>(c.w) + 10.f);
    }
}

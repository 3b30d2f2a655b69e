/*
 * Renders small scenes offscreen and compares single pixels, frame statistics or a saved picture
 * with what the scene should give. A test builds a RenderEnv on the shared 540 by 960 window, adds
 * a camera and objects, runs Frame() and only then reads back, because pixels and statistics come
 * from the last frame drawn. Probes of world positions go through the camera's WorldToScreenPoint
 * to find their pixel. Two vertical directions meet here: images from ReadPixels count rows from
 * the bottom, while overlay quads and clip rectangles count from the top.
 */
#include <gtest/gtest.h>

#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "RenderTestEnv.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TextMesh.h"

namespace {
// Every channel is 0 or 1, values that a gamma conversion leaves unchanged, so unlit shapes can be
// compared with these colours directly.
const Color kRed(1, 0, 0, 1);
const Color kBlue(0, 0, 1, 1);
const Color kGreen(0, 1, 0, 1);

// The weights add up to 1, so white gives 1 and a grey gives its own value. They are applied to
// the stored channels without converting to linear light first.
float Lum(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Screen points and the image both count from the bottom-left, so no row flip is needed. The casts
// drop the fraction: x = 269.9 reads column 269.
Color PixelAt(const PixelImage& img, const Vector3& screen) {
    return img.ColorAt(static_cast<int>(screen.x), static_cast<int>(screen.y));
}
}  // namespace

TEST(RenderPixels, RedBoxLandsWhereTheCameraSays) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    Camera& cam = env.AddCamera({0, 1, -10}, {0, 1, 0}, kBlue);
    env.AddShape(PrimitiveType::Box, {2, 2.5f, 0}, kRed);
    env.Frame();
    const PixelImage img = env.render->ReadPixels();
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);

    const Vector3 centre = cam.WorldToScreenPoint({2, 2.5f, 0});
    // These two bounds pin the absolute direction. If drawing and WorldToScreenPoint were mirrored
    // in the same way, the colour probes below would still agree with each other.
    EXPECT_GT(centre.x, 270.f);  // right of the middle, above it
    EXPECT_GT(centre.y, 480.f);
    EXPECT_TRUE(Near(PixelAt(img, centre), kRed));
    // Just inside and just outside each side of the front face (z = -0.5).
    for (const Vector3 dir : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 1, 0), Vector3(0, -1, 0)}) {
        SCOPED_TRACE(testing::Message() << dir.x << "," << dir.y);
        // The box reaches 0.5 from its centre, so 0.45 stays just inside the edge and leaves room
        // for the rounding to whole pixels.
        EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint(Vector3(2, 2.5f, -0.5f) + dir * 0.45f)), kRed));
        // Outside: beyond the silhouette, which is the front or the back edge depending on the side.
        const Vector3 front = cam.WorldToScreenPoint(Vector3(2, 2.5f, -0.5f) + dir * 0.58f);
        // The camera is at x = 0, z = -10, so the front face is 9.5 away and the back face 10.5.
        // To the right, 2.58 / 9.5 = 0.272 beats 2.58 / 10.5 = 0.246 and the front point is
        // further out. To the left, 1.42 / 9.5 = 0.149 lies further right than 1.42 / 10.5 =
        // 0.135, so the back point is the outer one.
        const Vector3 back = cam.WorldToScreenPoint(Vector3(2, 2.5f, 0.5f) + dir * 0.58f);
        const Vector2 d2(dir.x, dir.y);
        // Projecting both offsets onto the probe direction makes one comparison serve all four
        // sides: the larger value is the point further from the box centre on that side.
        const bool frontFurther = glm::dot(Vector2(front) - Vector2(centre), d2) > glm::dot(Vector2(back) - Vector2(centre), d2);
        EXPECT_TRUE(Near(PixelAt(img, frontFurther ? front : back), kBlue));
    }
    // The mirrored place stays background.
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({-2, 2.5f, 0})), kBlue));
}

// Three ways of hiding an object are tried side by side: a disabled renderer, an inactive object
// and a layer the camera leaves out. The green capsule is the control, since without it an
// entirely empty frame would pass.
TEST(RenderPixels, HiddenObjectsAndDisabledRenderersAreNotDrawn) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    Camera& cam = env.AddCamera({0, 0, -10}, {0, 0, 0}, kBlue);
    GameObject& disabled = env.AddShape(PrimitiveType::Box, {-2, 2, 0}, kRed);
    GameObject& inactive = env.AddShape(PrimitiveType::Sphere, {2, 2, 0}, kRed);
    GameObject& shown = env.AddShape(PrimitiveType::Capsule, {0, -2, 0}, kGreen);
    GameObject& masked = env.AddShape(PrimitiveType::Cylinder, {0, 2, 0}, kRed);
    disabled.GetComponent<MeshRenderer>()->SetEnabled(false);
    inactive.SetActive(false);
    masked.SetLayer(5);
    // Clears bit 5 and leaves the other bits set, so this camera skips layer 5 only and still
    // draws the capsule.
    cam.cullingMask = ~(1u << 5);
    env.Frame();
    PixelImage img = env.render->ReadPixels();
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({-2, 2, -0.5f})), kBlue));
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({2, 2, -0.5f})), kBlue));
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({0, 2, -0.5f})), kBlue));
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({0, -2, -0.5f})), kGreen));

    // Turning them back on shows them; a shown object switched off disappears.
    disabled.GetComponent<MeshRenderer>()->SetEnabled(true);
    // The same objects are drawn again by the same camera, so a change between frames must take
    // effect without rebuilding the scene. The cylinder stays masked and is not probed a second
    // time.
    inactive.SetActive(true);
    shown.SetActive(false);
    env.Frame();
    img = env.render->ReadPixels();
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({-2, 2, -0.5f})), kRed));
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({2, 2, -0.5f})), kRed));
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({0, -2, -0.5f})), kBlue));
}

TEST(RenderPixels, OverlayQuadCoversExactlyTheLeftHalf) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    env.AddCamera({0, 0, -10}, {0, 0, 0}, kBlue);
    DrawList2D list;
    const Color c = kGreen;
    // The corners run top-left, top-right, bottom-right, bottom-left, each with position, texture
    // coordinate and colour. With no texture argument the quad shows its plain vertex colour.
    list.AddQuad({{0, 0}, {0, 0}, c}, {{270, 0}, {1, 0}, c}, {{270, 960}, {1, 1}, c}, {{0, 960}, {0, 1}, c});
    env.render->SubmitOverlay(list);
    env.Frame();
    const PixelImage img = env.render->ReadPixels();
    // The first and last rows are included so that a quad one pixel short at the top or bottom is
    // noticed.
    for (int y : {0, 1, 300, 480, 958, 959}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(Near(img.ColorAt(0, y), kGreen));
        // The edge at x = 270 falls between two columns: the centre of column 269 is at 269.5 and
        // is covered, while that of column 270 is at 270.5 and is not.
        EXPECT_TRUE(Near(img.ColorAt(269, y), kGreen));
        EXPECT_TRUE(Near(img.ColorAt(270, y), kBlue));
        EXPECT_TRUE(Near(img.ColorAt(539, y), kBlue));
    }
    // The list stays until it is replaced or cleared.
    env.Frame();
    EXPECT_TRUE(Near(env.render->ReadPixels().ColorAt(10, 10), kGreen));
    env.render->ClearOverlay();
    env.Frame();
    EXPECT_TRUE(Near(env.render->ReadPixels().ColorAt(10, 10), kBlue));
}

TEST(RenderPixels, OverlayClipRectIsTopLeftBased) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    env.AddCamera({0, 0, -10}, {0, 0, 0}, kBlue);
    DrawList2D list;
    const Color c = kRed;
    ClipRect clip{0, 0, 540, 100};  // the top 100 rows only
    // The quad covers the whole screen, so whatever stays blue was cut by the clip rectangle. The
    // 0 stands in the argument place where a TextureId goes.
    list.AddQuad({{0, 0}, {0, 0}, c}, {{540, 0}, {1, 0}, c}, {{540, 960}, {1, 1}, c}, {{0, 960}, {0, 1}, c}, 0, clip);
    env.render->SubmitOverlay(list);
    env.Frame();
    const PixelImage img = env.render->ReadPixels();
    EXPECT_TRUE(Near(img.ColorAt(100, 959), kRed));  // top row (bottom-left origin)
    // The top 100 rows are 860 to 959 when counted from the bottom, as 960 - 100 = 860. This row
    // is the last one inside the clip and 859 the first one outside. A clip taken from the bottom
    // would colour row 10 instead.
    EXPECT_TRUE(Near(img.ColorAt(100, 860), kRed));
    EXPECT_TRUE(Near(img.ColorAt(100, 859), kBlue));
    EXPECT_TRUE(Near(img.ColorAt(100, 10), kBlue));
}

// Checks the picture twice, first in the texture itself and then on screen through a textured
// quad, so a vertical flip can be traced to the drawing into the texture or to its use in the
// overlay.
TEST(RenderPixels, RenderTextureShowsUprightInTheOverlay) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    env.AddCamera({0, 0, -10}, {0, 0, 0}, kBlue);
    // A preview camera far away that sees a red box in the top half of its picture.
    GameObject& preview = env.scene().CreateGameObject("Preview");
    preview.transform().SetPosition({100, 0, -5});
    Camera& pc = preview.AddComponent<Camera>();
    pc.backgroundColor = kGreen;
    pc.depth = -1;
    // With a target texture set, this camera draws into the 128 by 128 picture instead of the
    // window.
    pc.targetTexture = env.render->CreateRenderTexture(128, 128);
    // The box spans y from 0.45 to 1.95, wholly above the camera's axis at y = 0. Red therefore
    // belongs in the upper half only, which makes a flipped picture visible.
    env.AddShape(PrimitiveType::Box, {100, 1.2f, 0}, kRed, false, {3, 1.5f, 1});
    DrawList2D list;
    const Color w(1, 1, 1, 1);
    const TextureId t = pc.targetTexture->textureId();
    // Texture coordinate (0, 0) sits at the quad's top-left corner, so the top of the picture has
    // to appear at v = 0. White vertices leave the texture's colours as they are.
    list.AddQuad({{0, 0}, {0, 0}, w}, {{200, 0}, {1, 0}, w}, {{200, 200}, {1, 1}, w}, {{0, 200}, {0, 1}, w}, t);
    env.render->SubmitOverlay(list);
    env.Frame();

    const PixelImage tex = env.render->ReadPixels(pc.targetTexture.get());
    ASSERT_EQ(tex.width, 128);
    EXPECT_TRUE(Near(tex.ColorAt(64, 90), kRed));
    EXPECT_TRUE(Near(tex.ColorAt(64, 30), kGreen));
    // On screen the quad spans rows 760..959 (bottom-left origin): red above, green below.
    const PixelImage img = env.render->ReadPixels();
    // Row 900 is 140 rows above the quad's lower edge at 760, which is 140 / 200 * 128, about row
    // 90 of the texture: the red row checked above. Row 790 gives about row 19, in the green part.
    EXPECT_TRUE(Near(img.ColorAt(100, 900), kRed));
    EXPECT_TRUE(Near(img.ColorAt(100, 790), kGreen));
    EXPECT_TRUE(Near(img.ColorAt(300, 900), kBlue));

    // Clear() acts at once, as no frame runs before the texture is read again. Alpha 0 shows that
    // it leaves the picture transparent, not just black.
    pc.targetTexture->Clear();
    const PixelImage cleared = env.render->ReadPixels(pc.targetTexture.get());
    EXPECT_EQ(cleared.At(64, 90)[3], 0);
    EXPECT_EQ(cleared.At(64, 90)[0], 0);
}

// Both cameras stand in the same place and differ in depth, rectangle and background, so the
// background colour alone tells which one drew a pixel last.
TEST(RenderPixels, CamerasDrawInDepthOrderIntoTheirViewports) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    Camera& back = env.AddCamera({0, 0, -10}, {0, 0, 0}, kBlue);
    back.depth = 0;
    Camera& front = env.AddCamera({0, 0, -10}, {0, 0, 0}, kGreen);
    front.depth = 1;
    // The rectangle is in fractions of the window counted from the bottom-left: columns 270 to 539
    // and rows 0 to 479. The higher depth draws later. In the reverse order the full-window blue
    // camera would cover the green.
    front.rect = {0.5f, 0.f, 0.5f, 0.5f};  // bottom-right quarter
    env.Frame();
    const PixelImage img = env.render->ReadPixels();
    EXPECT_TRUE(Near(img.ColorAt(400, 100), kGreen));
    EXPECT_TRUE(Near(img.ColorAt(100, 100), kBlue));
    EXPECT_TRUE(Near(img.ColorAt(400, 800), kBlue));
    EXPECT_EQ(env.render->lastFrameStats().cameras, 2);
}

TEST(RenderPixels, IdenticalMeshesShareOneDrawCall) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    env.AddCamera({0, 10, -30}, {0, 0, 0}, kBlue);
    // Ten boxes to a row and five rows deep, with the two colours alternating. Colour must not
    // split a batch, or the draw call count below would rise.
    for (int i = 0; i < 50; ++i) env.AddShape(PrimitiveType::Box, {static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10)}, i % 2 ? kRed : kGreen);
    for (int i = 0; i < 20; ++i) env.AddShape(PrimitiveType::Sphere, {static_cast<float>(i) - 10, 3, 0}, kRed);
    env.AddShape(PrimitiveType::Box, {0, 0, -200}, kRed);  // behind the camera
    env.Frame();
    const auto& s = env.render->lastFrameStats();
    // 50 boxes and 20 spheres give 70 instances. The box behind the camera is counted as culled
    // and not as an instance, and the two meshes account for the two draw calls.
    EXPECT_EQ(s.meshInstances, 70);
    EXPECT_EQ(s.culled, 1);
    EXPECT_EQ(s.drawCalls, 2);
}

// A round shape a few pixels across draws with fewer facets and still
// covers its place; up close, or with the level of detail off, in full.
TEST(RenderPixels, SmallRoundShapesDrawWithFewerFacets) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    Camera& cam = env.AddCamera({0, 0, -10}, {0, 0, 0}, kBlue);
    GameObject& ball = env.AddShape(PrimitiveType::Sphere, {0, 0, 0}, kRed, false, Vector3(4.f));
    // The full triangle count is taken from the mesh itself, so the test keeps working if the
    // sphere is built with another number of facets.
    const auto full = static_cast<long>(Mesh::Primitive(PrimitiveType::Sphere)->triangleCount());
    env.Frame();
    EXPECT_EQ(env.render->lastFrameStats().triangles, full);
    // The distance from the camera grows from 10 to 160, so the ball appears 16 times smaller and
    // falls under the level of detail limit.
    ball.transform().SetPosition({0, 0, 150});
    env.Frame();
    const long far = env.render->lastFrameStats().triangles;
    EXPECT_GT(far, 0);
    EXPECT_LT(far, full / 2);
    EXPECT_TRUE(Near(PixelAt(env.render->ReadPixels(), cam.WorldToScreenPoint({0, 0, 150})), kRed));
    RenderSystem::Look look = env.render->look();
    // The ball stays far away, so getting the full count back shows that a limit of 0 switches the
    // reduction off. The look is read, changed and set as a whole, which keeps its other settings.
    look.lodPixels = 0.f;
    env.render->SetLook(look);
    env.Frame();
    EXPECT_EQ(env.render->lastFrameStats().triangles, full);
}

// Probes one point on a white face that the light hits head on, so the pixel value shows the light
// itself, without a surface colour or an angle mixed in.
TEST(RenderPixels, LitSurfacesFollowTheLight) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    Camera& cam = env.AddCamera({0, 0, -10}, {0, 0, 0}, kBlue);
    env.AddShape(PrimitiveType::Box, {0, 0, 0}, Color(1, 1, 1, 1), true, {3, 3, 1});
    GameObject& lg = env.scene().CreateGameObject("Light");
    lg.transform().SetForward({0, 0, 1});  // straight onto the front face
    Light& light = lg.AddComponent<Light>();
    light.ambientColor = Color(0.2f, 0.2f, 0.2f);
    env.Frame();
    const Vector3 p = cam.WorldToScreenPoint({0, 0, -0.5f});
    const float day = PixelAt(env.render->ReadPixels(), p).r;
    light.intensity = 0.3f;  // night
    env.Frame();
    const float night = PixelAt(env.render->ReadPixels(), p).r;
    // Light adds in linear colour: ambient and the dimmed key light, back to sRGB.
    auto lin = [](float c) { return c * c; };  // gamma 2
    // The squares are 0.04 and 0.09, and the root of 0.13 is about 0.36. Adding the two values
    // without the conversion would give 0.5, well outside the tolerance.
    EXPECT_NEAR(night, std::sqrt(lin(0.2f) + lin(0.3f)), 0.04f);
    // Over-bright white rolls off below 1 instead of clipping flat.
    EXPECT_GT(day, 0.9f);
    EXPECT_LT(day, 0.995f);

    // The plain shading adds the same light in sRGB (front faces get 0.8 of the ambient).
    env.render->SetLook(RenderSystem::Look::Plain());
    env.Frame();
    // Here the sum is 0.16 + 0.3 = 0.46, far enough from the 0.36 above to tell the two ways of
    // shading apart.
    EXPECT_NEAR(PixelAt(env.render->ReadPixels(), p).r, 0.2f * 0.8f + 0.3f, 0.05f);
}

TEST(RenderPixels, HemisphereAmbientLightsTopsWithTheSkyAndUndersidesWithTheGround) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    Camera& cam = env.AddCamera({0, 6, -6}, {0, 0, 0}, kBlue);
    env.AddShape(PrimitiveType::Box, {0, 0, 0}, Color(1, 1, 1, 1), true, {2, 2, 2});
    GameObject& lg = env.scene().CreateGameObject("Light");
    Light& light = lg.AddComponent<Light>();
    // With no key light and no shadows, only the ambient light colours the box.
    light.intensity = 0.f;
    light.shadows = false;
    light.ambientColor = Color(0.2f, 0.3f, 0.9f);  // blue sky
    light.groundColor = Color(0.9f, 0.6f, 0.2f);   // warm bounce
    env.Frame();
    const PixelImage img = env.render->ReadPixels();
    const Color top = PixelAt(img, cam.WorldToScreenPoint({0, 1, 0}));
    const Color front = PixelAt(img, cam.WorldToScreenPoint({0, 0, -1}));
    EXPECT_GT(top.b, top.r + 0.3f);
    // The front face looks sideways, so it mixes sky and ground evenly. Red and blue then both
    // come to 0.55 when mixed directly, or about 0.65 when mixed in linear light. Either passes,
    // since the top has about 0.2 red and 0.9 blue.
    EXPECT_GT(front.r, top.r + 0.1f);  // a side face gets half of each
    EXPECT_LT(front.b, top.b - 0.1f);
}

TEST(RenderPixels, AUnitCastsAShadowOnTheGroundUnderALightFromAbove) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    Camera& cam = env.AddCamera({0, 12, -12}, {0, 0, 0}, kBlue);
    env.AddShape(PrimitiveType::Box, {0, -0.05f, 0}, Color(0.8f, 0.8f, 0.8f, 1), true, {30, 0.1f, 30});  // ground
    env.AddShape(PrimitiveType::Capsule, {3, 1, 0}, Color(0.8f, 0.2f, 0.2f, 1), true, {0.8f, 1.f, 0.8f});  // a unit
    GameObject& lg = env.scene().CreateGameObject("Light");
    lg.transform().SetForward({0.7f, -1, 0});  // from above and to the left: the shadow falls to +x
    Light& light = lg.AddComponent<Light>();
    light.ambientColor = Color(0.4f, 0.4f, 0.4f);
    env.Frame();
    PixelImage img = env.render->ReadPixels();
    // Going back from this point against the light, the ray reaches the capsule's x = 3 after 1 /
    // 0.7 = 1.43 units of height, which is 0.43 above the capsule's centre, so the capsule blocks
    // it. From x = -3 the ray leads away to the left and meets nothing.
    const Vector3 inShadow(4.f, 0, 0);
    const float open = Lum(PixelAt(img, cam.WorldToScreenPoint({-3, 0, 0})));
    const float shaded = Lum(PixelAt(img, cam.WorldToScreenPoint(inShadow)));
    EXPECT_LT(shaded, open * 0.7f);
    // Without shadows the same spot is as bright as the open ground.
    light.shadows = false;
    env.Frame();
    img = env.render->ReadPixels();
    // Compares with the open ground of the first frame. This shows that the dark spot came from
    // the shadow and not from uneven light on the ground.
    EXPECT_NEAR(Lum(PixelAt(img, cam.WorldToScreenPoint(inShadow))), open, 0.03f);
}

TEST(RenderPixels, SkyGradientRunsThroughTheBackgroundColour) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    const Color bg(0.55f, 0.75f, 0.95f, 1);
    // Camera and target share the height y = 2, so the view is level and the horizon falls on the
    // middle row, 480.
    env.AddCamera({0, 2, -10}, {0, 2, 0}, bg);
    GameObject& lg = env.scene().CreateGameObject("Light");
    lg.AddComponent<Light>().skyGradient = true;
    env.Frame();
    const PixelImage img = env.render->ReadPixels();
    const Color horizon = img.ColorAt(270, 480), high = img.ColorAt(270, 940);
    EXPECT_GT(Lum(horizon), Lum(bg));  // paler at the horizon
    EXPECT_LT(Lum(high), Lum(horizon));
    // Somewhere between them the sky is the background colour itself.
    bool found = false;
    // Tries every fourth row from the horizon up and stops at the first match, so the test does
    // not fix the height at which the gradient passes through the background colour.
    for (int y = 480; y < 960 && !found; y += 4) found = Near(img.ColorAt(270, y), bg, 0.02f);
    EXPECT_TRUE(found);
}

TEST(RenderPixels, LineAndTextAreDrawnOverTheScene) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    Camera& cam = env.AddCamera({0, 0, -10}, {0, 0, 0}, kBlue);
    GameObject& lineGo = env.scene().CreateGameObject("Stroke");
    LineRenderer& line = lineGo.AddComponent<LineRenderer>();
    // The middle point makes two segments. The probes at x = -2 and x = 2.5 fall on one each, so a
    // line that stops at its second point fails.
    line.SetPositions({{-3, -2, 0}, {0, -2, 0}, {3, -2, 0}});
    line.SetWidth(0.4f);
    line.SetColor(kRed);
    GameObject& textGo = env.scene().CreateGameObject("Label");
    textGo.transform().SetPosition({0, 2, 0});
    TextMesh& text = textGo.AddComponent<TextMesh>();
    text.text = "HHHH";
    text.characterSize = 1.5f;
    text.color = kGreen;
    env.Frame();
    const PixelImage img = env.render->ReadPixels();
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({-2, -2, 0})), kRed));
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({2.5f, -2, 0})), kRed));
    // A width of 0.4 centred on y = -2 ends at y = -1.8, so a probe at -1.5 is clear of the line.
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({0, -1.5f, 0})), kBlue));
    // Some green glyph pixels around the label's centre, none far from it.
    const Vector3 c = cam.WorldToScreenPoint({0, 2, 0});
    int green = 0;
    // Counts pixels in a window of 301 by 81 around the label instead of probing single ones,
    // because the exact place of the strokes depends on the font. The wider tolerance of 0.1
    // admits slightly blended pixels.
    for (int y = -40; y <= 40; ++y)
        for (int x = -150; x <= 150; ++x)
            if (Near(img.ColorAt(static_cast<int>(c.x) + x, static_cast<int>(c.y) + y), kGreen, 0.1f)) ++green;
    EXPECT_GT(green, 200);
    EXPECT_TRUE(Near(PixelAt(img, cam.WorldToScreenPoint({0, 4, 0})), kBlue));
}

// Reads the file back with a separate decoder, so the row order is checked in the PNG as other
// programs see it.
TEST(RenderPixels, ScreenshotIsAnUprightPng) {
    REQUIRE_GL();
    Window* window = SharedTestWindow();
    RenderEnv env(window);
    env.AddCamera({0, 0, -10}, {0, 0, 0}, kBlue);
    DrawList2D list;
    const Color c = kRed;
    list.AddQuad({{0, 0}, {0, 0}, c}, {{50, 0}, {1, 0}, c}, {{50, 50}, {1, 1}, c}, {{0, 50}, {0, 1}, c});
    env.render->SubmitOverlay(list);
    env.Frame();
    window->Present();  // headless windows keep the presented frame
    const std::string path = (std::filesystem::temp_directory_path() / "inkfield_render_shot.png").string();
    std::string error;
    ASSERT_TRUE(window->Screenshot(path, &error)) << error;
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which is why the offsets
    // below step by 4. n receives the file's own channel count.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    EXPECT_EQ(px[0], 255);  // top-left pixel red
    EXPECT_EQ(px[2], 0);
    // Decoded rows start at the top, so the bottom-left pixel begins the last row: 959 * 540 * 4 =
    // 2071440.
    const size_t bottomLeft = static_cast<size_t>(h - 1) * w * 4;
    EXPECT_EQ(px[bottomLeft + 0], 0);
    EXPECT_EQ(px[bottomLeft + 2], 255);
    stbi_image_free(px);
    std::filesystem::remove(path);

    // A path that cannot be written must give false and an error that names the path, so the
    // caller can tell the user what failed.
    EXPECT_FALSE(window->Screenshot("/nonexistent-dir/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

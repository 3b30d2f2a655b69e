// Builds a small battlefield (ground, red and blue soldiers, a drawn stroke,
// an arrow trail, sparks, a label), runs it for a moment and writes a
// screenshot. Usage: render-demo [out.png] [WxH]
#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Window.h"

namespace {

// With a parent, pos is an offset in the parent's space, so the part follows when the parent
// moves; without one it is a world position. The scale is local either way.
GameObject& Shape(Scene& s, PrimitiveType t, const Vector3& pos, const Vector3& scale, const Color& c, Transform* parent = nullptr) {
    GameObject& go = s.CreateGameObject("shape", parent);
    if (parent)
        go.transform().SetLocalPosition(pos);
    else
        go.transform().SetPosition(pos);
    go.transform().SetLocalScale(scale);
    go.AddComponent<MeshFilter>(Mesh::Primitive(t));
    go.AddComponent<MeshRenderer>(Material::Create(c));
    return go;
}

// The root has no mesh of its own and only carries the position. The parts hang from it with
// offsets measured from the ground, so at = {-7, 0, 6} puts the head, 1.75 up, at {-7, 1.75, 6}.
// The side colour tints all but the head and the thin cylinder at x 0.42.
void Soldier(Scene& s, const Vector3& at, const Color& side) {
    GameObject& root = s.CreateGameObject("soldier");
    root.transform().SetPosition(at);
    Transform* r = &root.transform();
    Shape(s, PrimitiveType::Capsule, {0, 1.1f, 0}, {0.5f, 0.35f, 0.35f}, side, r);
    Shape(s, PrimitiveType::Sphere, {0, 1.75f, 0}, {0.4f, 0.4f, 0.4f}, Color(0.95f, 0.8f, 0.65f), r);
    Shape(s, PrimitiveType::Box, {0, 1.95f, 0}, {0.42f, 0.1f, 0.42f}, side, r);
    Shape(s, PrimitiveType::Capsule, {-0.15f, 0.4f, 0}, {0.18f, 0.22f, 0.18f}, side, r);
    Shape(s, PrimitiveType::Capsule, {0.15f, 0.4f, 0}, {0.18f, 0.22f, 0.18f}, side, r);
    Shape(s, PrimitiveType::Box, {-0.4f, 1.1f, 0.2f}, {0.05f, 0.6f, 0.45f}, side, r);
    Shape(s, PrimitiveType::Cylinder, {0.42f, 1.2f, 0.3f}, {0.05f, 0.6f, 0.05f}, Color(0.7f, 0.7f, 0.75f), r);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "render-demo.png";
    WindowOptions o;
    o.headless = true;
    // Both numbers must parse: "1280x720" fills width and height, while "1280" converts one value
    // and exits with 2. Without the argument the WindowOptions defaults stand.
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &o.width, &o.height) != 2) {
        std::fprintf(stderr, "render-demo: size '%s' is not WxH\n", argv[2]);
        return 2;
    }
    // Declared before the engine, so it is destroyed after the engine and the RenderSystem built
    // on it.
    Window window;
    std::string error;
    if (!window.Open(o, &error)) return 1;

    Time::Reset();
    Engine engine;
    engine.AddSystem(std::make_unique<RenderSystem>(window));
    Scene& s = engine.scene();

    GameObject& cam = s.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 16, -24});
    // From 16 up, a pitch of 34 degrees meets the ground 16 / tan 34, about 23.7, further along z.
    // Starting at z -24, the view therefore centres close to the origin.
    cam.transform().SetEulerAngles({34, 0, 0});
    cam.AddComponent<Camera>().backgroundColor = Color(0.55f, 0.75f, 0.92f);
    GameObject& sun = s.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();

    Shape(s, PrimitiveType::Plane, {0, 0, 0}, {4, 1, 6}, Color(0.45f, 0.7f, 0.35f));
    // Even steps put a rock at x 14 and odd ones a tree at x -14, while z climbs by 5 from -10 to
    // 15.
    for (int i = 0; i < 6; ++i) {
        Shape(s, i % 2 ? PrimitiveType::Tree : PrimitiveType::Rock, {i % 2 ? -14.f : 14.f, 0, -10.f + static_cast<float>(i) * 5.f}, Vector3(1.f),
              Color(1, 1, 1));
    }
    // Enemy wall with a tower and a flag.
    Shape(s, PrimitiveType::Box, {0, 1, 10}, {14, 2, 1}, Color(0.75f, 0.72f, 0.65f));
    Shape(s, PrimitiveType::Cylinder, {7.5f, 2, 10}, {2, 2, 2}, Color(0.75f, 0.72f, 0.65f));
    Shape(s, PrimitiveType::TowerTop, {7.5f, 4, 10}, {2, 2, 2}, Color(0.75f, 0.72f, 0.65f));
    Shape(s, PrimitiveType::Flag, {-7, 2, 10}, Vector3(1.f), Color(0.9f, 0.2f, 0.2f));
    // Both ranks stand at x -7 to 7 in steps of 2, red at z 6 and blue at z -6.
    for (int i = 0; i < 8; ++i) Soldier(s, {-7.f + static_cast<float>(i) * 2.f, 0, 6}, Color(0.85f, 0.2f, 0.2f));
    for (int i = 0; i < 8; ++i) Soldier(s, {-7.f + static_cast<float>(i) * 2.f, 0, -6}, Color(0.2f, 0.35f, 0.9f));

    GameObject& stroke = s.CreateGameObject("Stroke");
    LineRenderer& line = stroke.AddComponent<LineRenderer>();
    line.SetPositions({{-8, 1, -9}, {-4, 1, -10}, {0, 1, -9}, {4, 1, -10}, {8, 1, -9}});
    line.SetWidth(0.3f);
    line.SetColor(Color(1, 1, 1, 0.9f));

    GameObject& arrow = s.CreateGameObject("Arrow");
    TrailRenderer& trail = arrow.AddComponent<TrailRenderer>();
    // The loop below lasts one second of game time, so the trail still reaches back to the launch
    // point when the picture is taken.
    trail.time = 1.f;
    trail.startWidth = 0.25f;
    trail.colorGradient = Gradient(Color(0.3f, 0.5f, 1, 1), Color(0.3f, 0.5f, 1, 0));
    Shape(s, PrimitiveType::Cylinder, {0, 0, 0}, {0.06f, 0.4f, 0.06f}, Color(0.4f, 0.3f, 0.2f), &arrow.transform());

    GameObject& sparks = s.CreateGameObject("Sparks");
    sparks.transform().SetPosition({3, 1.5f, 6});
    // Turns the emitter's forward axis upwards, so the sparks rise before gravity bends them down.
    sparks.transform().SetEulerAngles({-90, 0, 0});
    ParticleSystem& ps = sparks.AddComponent<ParticleSystem>();
    ps.rateOverTime = 40;
    ps.startSpeed = 4;
    ps.gravityModifier = 0.6f;
    ps.startColor = Color(1, 0.8f, 0.2f, 1);
    ps.useColorOverLifetime = true;
    ps.colorOverLifetime = Gradient(Color(1, 1, 1, 1), Color(1, 0.3f, 0.1f, 0));

    GameObject& label = s.CreateGameObject("Label");
    label.transform().SetPosition({0, 6, 10});
    TextMesh& text = label.AddComponent<TextMesh>();
    text.text = "Inkfield";
    text.characterSize = 2.f;
    text.color = Color(1, 1, 1, 1);
    text.faceCamera = true;

    // A fixed step of 1/60 s keeps the result independent of how fast the machine renders. t stops
    // at 59/60, so the arrow is still in flight at the end. At f = 30, t is 0.5 and the arrow is
    // at the top of its arc, {0, 6, 0}.
    for (int f = 0; f < 60; ++f) {
        const float t = static_cast<float>(f) / 60.f;
        arrow.transform().SetPosition({-6 + t * 12, 2 + std::sin(t * Mathf::PI) * 4, -4 + t * 8});
        window.PumpEvents();
        engine.Frame(1.f / 60.f);
        // The last frame is not presented: a swap may leave the back buffer undefined, and the
        // screenshot is taken from the frame just drawn.
        if (f + 1 < 60) window.Present();
    }
    if (!window.Screenshot(out, &error)) {
        std::fprintf(stderr, "render-demo: %s\n", error.c_str());
        return 1;
    }
    std::printf("render-demo: wrote %s\n", out.c_str());
    return 0;
}

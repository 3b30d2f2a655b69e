// Frame cost of drawing a battlefield offscreen at 540x960 on the machine's GL
// (llvmpipe in CI) against the cost of simulating the same frame's scene
// objects: the ratio says how much of a frame the renderer takes.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "common/Figure.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace {

// Walks toward the enemy and swings its limbs: the per-frame work a unit's
// scene objects see without physics.
class Walker : public Component {
public:
    // Slots 0 and 1 hold the legs, 2 and 3 the arms. They point into the scene's own objects, and
    // an empty slot is skipped.
    Transform* limbs[4] = {};
    float phase = 0.f;
    float dir = 1.f;
    // Everything scales with deltaTime, so the path depends on simulated time and not on how fast
    // the machine draws.
    void Update() override {
        phase += Time::deltaTime() * 6.f;
        Vector3 p = transform().position();
        p.z += dir * Time::deltaTime() * 1.5f;
        // Turns back once past 30 on either side. This frame's move is already worked out, so the
        // new direction shows from the next Update on.
        if (std::fabs(p.z) > 30.f) dir = -dir;
        transform().SetPosition(p);
        const float swing = std::sin(phase) * 35.f;
        // Neighbouring slots get opposite signs, so the legs swing against each other and so do
        // the arms. Slots 0 and 2 are the leg and arm of the same side and swing together, up to
        // 35 degrees.
        for (int i = 0; i < 4; ++i)
            if (limbs[i]) limbs[i]->SetLocalEulerAngles({i % 2 ? swing : -swing, 0, 0});
    }
};

// Position and scale are relative to the parent, so a part hung on a scaled limb shrinks and
// swings with it. The returned object lets BuildUnit hang further parts on it.
GameObject& Part(Scene& s, Transform& parent, PrimitiveType type, const Vector3& pos, const Vector3& scale,
                 const std::shared_ptr<Material>& m) {
    GameObject& go = s.CreateGameObject("part", &parent);
    go.transform().SetLocalPosition(pos);
    go.transform().SetLocalScale(scale);
    go.AddComponent<MeshFilter>(Mesh::Primitive(type));
    go.AddComponent<MeshRenderer>(m);
    return go;
}

// 15 primitive parts per unit.
void BuildUnit(Scene& s, const Vector3& at, bool self) {
    // Made on the first call and shared by every unit of every World after that, so they outlive
    // the World that first needed them.
    static auto red = Material::Create(Color(0.85f, 0.2f, 0.2f));
    static auto blue = Material::Create(Color(0.2f, 0.35f, 0.9f));
    static auto skin = Material::Create(Color(0.95f, 0.8f, 0.65f));
    static auto steel = Material::Create(Color(0.7f, 0.7f, 0.75f));
    const auto& side = self ? blue : red;
    GameObject& root = s.CreateGameObject("unit");
    root.transform().SetPosition(at);
    Walker& w = root.AddComponent<Walker>();
    w.dir = self ? 1.f : -1.f;
    Transform& r = root.transform();
    Part(s, r, PrimitiveType::Capsule, {0, 1.1f, 0}, {0.5f, 0.35f, 0.35f}, side);      // torso
    Part(s, r, PrimitiveType::Sphere, {0, 1.75f, 0}, {0.4f, 0.4f, 0.4f}, skin);         // head
    Part(s, r, PrimitiveType::Box, {0, 1.95f, 0}, {0.42f, 0.1f, 0.42f}, side);          // helmet
    Part(s, r, PrimitiveType::Box, {0, 0.75f, 0}, {0.5f, 0.15f, 0.3f}, steel);          // belt
    // Each pass adds a leg, a boot, an arm and a hand, which makes eight of the unit's sixteen
    // parts. Pass 0 builds the side at negative x.
    for (int i = 0; i < 2; ++i) {
        const float x = i ? 0.15f : -0.15f;
        GameObject& leg = Part(s, r, PrimitiveType::Capsule, {x, 0.4f, 0}, {0.18f, 0.22f, 0.18f}, side);
        w.limbs[i] = &leg.transform();
        // These numbers are multiplied by the leg's scale: the boot sits 1 * 0.22 below the leg's
        // centre at 0.4, so at 0.18, and is 1.6 * 0.18 = 0.288 long.
        Part(s, leg.transform(), PrimitiveType::Box, {0, -1.f, 0.3f}, {1.f, 0.3f, 1.6f}, steel);  // boot
        const float ax = i ? 0.35f : -0.35f;
        GameObject& arm = Part(s, r, PrimitiveType::Capsule, {ax, 1.2f, 0}, {0.14f, 0.25f, 0.14f}, side);
        w.limbs[2 + i] = &arm.transform();
        Part(s, arm.transform(), PrimitiveType::Sphere, {0, -1.1f, 0}, {1.2f, 0.6f, 1.2f}, skin);  // hand
    }
    Part(s, r, PrimitiveType::Cylinder, {0.45f, 1.2f, 0.3f}, {0.05f, 0.6f, 0.05f}, steel);  // weapon
    Part(s, r, PrimitiveType::Cone, {0.45f, 2.4f, 0.3f}, {0.12f, 0.25f, 0.12f}, steel);     // tip
    Part(s, r, PrimitiveType::Box, {-0.4f, 1.1f, 0.2f}, {0.05f, 0.6f, 0.45f}, side);        // shield
    Part(s, r, PrimitiveType::Sphere, {0, 1.1f, -0.25f}, {0.3f, 0.3f, 0.15f}, steel);       // pack
}

void BuildBattlefield(Engine& engine, int units) {
    Scene& s = engine.scene();
    GameObject& cam = s.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 28, -42});
    // From a height of 28, a view tilted down by 34 degrees meets the ground about 41.5 ahead,
    // close to z = 0 between the armies.
    cam.transform().SetEulerAngles({34, 0, 0});
    cam.AddComponent<Camera>().backgroundColor = Color(0.55f, 0.75f, 0.9f);
    GameObject& light = s.CreateGameObject("Sun");
    light.transform().SetEulerAngles({50, -30, 0});
    light.AddComponent<Light>();
    GameObject& ground = s.CreateGameObject("Ground");
    ground.transform().SetLocalScale({8, 1, 14});
    ground.AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Plane));
    ground.AddComponent<MeshRenderer>(Material::Create(Color(0.45f, 0.7f, 0.35f)));
    for (int i = 0; i < 30; ++i) {
        GameObject& prop = s.CreateGameObject("Prop");
        // Props alternate sides and line the field from z = -60 to 56. Prop 4 is even, so x = 26 +
        // 1 * 3 = 29 and z = -44.
        prop.transform().SetPosition({(i % 2 ? -1.f : 1.f) * (26.f + static_cast<float>(i % 3) * 3.f), 0, -60.f + static_cast<float>(i) * 4.f});
        prop.AddComponent<MeshFilter>(Mesh::Primitive(i % 3 ? PrimitiveType::Tree : PrimitiveType::Rock));
        // Each prop has a material of its own, unlike the units, which share theirs.
        prop.AddComponent<MeshRenderer>(Material::Create(Color(1, 1, 1)));
    }
    // Rounds down, so an odd count gives the extra unit to the far side.
    const int perSide = units / 2;
    for (int i = 0; i < units; ++i) {
        const bool self = i < perSide;
        const int k = self ? i : i - perSide;
        // Ranks hold 15 units, 2.5 apart and centred on x = 0. With 120 units, unit 80 has k = 20
        // and stands in the far side's second rank: x = 5 * 2.5 - 17.5 = -5, z = 8 + 2.5 = 10.5.
        BuildUnit(s, {static_cast<float>(k % 15) * 2.5f - 17.5f, 0, (self ? -8.f : 8.f) + (self ? -1.f : 1.f) * static_cast<float>(k / 15) * 2.5f}, self);
    }
}

// Set by main only once the window has opened; null means there is no GL context. It has to be
// checked before a World is made with render on, because that constructor dereferences it.
Window* g_window = nullptr;

struct World {
    explicit World(int units, bool render) {
        Time::Reset();
        if (render) rs = &engine.AddSystem(std::make_unique<RenderSystem>(*g_window));
        BuildBattlefield(engine, units);
        // Three untimed frames, run after rs is set so that a rendering World also draws and
        // finishes them.
        for (int i = 0; i < 3; ++i) Step();
    }
    void Step() {
        // The simulated step is fixed, so every frame moves the units by the same amount however
        // long it took to draw.
        engine.Frame(1.f / 60.f);
        if (rs) glFinish();  // count the rasterising, not just the submission
    }
    Engine engine;
    RenderSystem* rs = nullptr;
};

// World::Step is timed whole, so the wait in glFinish counts as part of a rendered frame.
FrameTimes Frames(World& w, int frames) { return TimeFrames(frames, [&] { w.Step(); }); }

void BM_SimulateFrame(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)), false);
    for (auto _ : state) w.Step();
}
BENCHMARK(BM_SimulateFrame)->Arg(120)->Unit(benchmark::kMillisecond);

void BM_RenderFrame(benchmark::State& state) {
    // Reports the benchmark as skipped and leaves before the World is built, which could not be
    // done without a window.
    if (!g_window) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    World w(static_cast<int>(state.range(0)), true);
    for (auto _ : state) w.Step();
    // Read after the loop and so untimed; these describe the last frame alone, not a sum over the
    // run.
    state.counters["draw_calls"] = w.rs->lastFrameStats().drawCalls;
    state.counters["instances"] = w.rs->lastFrameStats().meshInstances;
    state.counters["triangles"] = static_cast<double>(w.rs->lastFrameStats().triangles);
}
BENCHMARK(BM_RenderFrame)->Arg(120)->Arg(240)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Declared before any World in main, so it is destroyed after the worlds that render into it.
    Window window;
    WindowOptions o;
    o.headless = true;
    if (window.Open(o)) g_window = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The same scene without a RenderSystem is the baseline that the render figures subtract. Each
    // World resets the global Time when built, so one is measured to its end before the next is
    // made.
    World sim(120, false);
    const FrameTimes simT = Frames(sim, 120);
    PrintFrameFigure("sim_frame_120_units", simT);
    if (g_window) {
        World full(120, true);
        const FrameTimes fullT = Frames(full, 60);
        PrintFrameFigure("frame_with_render_120_units (glFinish)", fullT, "ms", 1000.0 / 60.0);
        // Rendering is not timed directly but taken as the difference of two medians. If a full
        // frame took 10 ms and a simulated one 2, this would print 8, and the ratio below 4.
        PrintFigure("render_frame_120_units (medians)", fullT.median() - simT.median(), "ms");
        PrintFigure("render_to_sim_ratio_120_units (medians)", (fullT.median() - simT.median()) / simT.median());
        World big(240, true);
        PrintFrameFigure("frame_with_render_240_units (glFinish)", Frames(big, 40));
    } else {
        // Without a context the simulation figure still stands, and the program ends normally.
        PrintFigure("no GL context: render figures skipped", 0);
    }
    return 0;
}

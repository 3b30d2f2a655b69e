// What each part of the look costs: the battle frame of 120 v 120 authored
// units with a siege line of walls, drawn offscreen at 540x960 in the battle
// pose, GPU work finished before the clock stops (glFinish) and llvmpipe's
// threads fixed (LP_NUM_THREADS, 4 unless set). Rows add one part at a time
// to the old frame (plain shading, a flat ground, every shape in full): the
// level of detail first, which serves the old frame as well, so the whole
// look is also given against that. The low setting is the one for slow
// devices. Frames of the configurations are interleaved in rounds so machine
// load spreads over all of them; median and p99 per row.
// Not included: the simulation (bench_game has it) and presenting to a window.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Figure.h"
#include "game/effects/Effects.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameSystems.h"
#include "game/scene/LookStage.h"
#include "game/scene/SideLook.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace {

struct Row {
    const char* name;
    RenderSystem::Look look;
    bool parts;    // the units' faces, cues, detailed weapons and props, the walls' masonry
    bool ground;   // the varied ground, its details and the field's frame
    bool effects;  // dust and sparks bursting every frame
    std::vector<double> ms;
    RenderSystem::FrameStats full, light;  // frames with and without the shadow map's redraw
};

RenderSystem::Look Without(RenderSystem::Look l, bool RenderSystem::Look::*part) {
    l.*part = false;
    return l;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "4", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    Log::SetLevel(Log::Level::Warn);
    Application::contentPath = INKFIELD_CONTENT_DIR;
    Window window;
    WindowOptions wo;
    wo.headless = true;
    if (!window.Open(wo)) {
        std::printf("bench_look: no OpenGL context, nothing measured\n");
        return 0;
    }
    Time::Reset();
    Engine engine;
    GameSystems::Options so;
    so.window = &window;
    GameSystems sys = GameSystems::AddTo(engine, so);
    CatalogueDef index;
    std::vector<ContentError> errors;
    if (!GameContent::LoadIndex(*sys.catalogue, index, errors)) return 1;
    LookStage stage(engine, *sys.catalogue, index);
    if (!stage.Build(0)) return 1;
    stage.SpawnWall(3, {0, 0, 25});
    stage.SpawnWall(0, {-12.5f, 0, 25});
    stage.SpawnWall(0, {12.5f, 0, 25});
    // 120 a side, every type in turn, in ranks behind each other.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 120; ++i) {
            const float x = static_cast<float>(i % 15) * 2.2f - 15.4f;
            const float z = side == 0 ? -38.f + static_cast<float>(i / 15) * 2.f : 6.f + static_cast<float>(i / 15) * 2.f;
            stage.Spawn(static_cast<size_t>(i) % index.units.size(), {x, 0, z}, side == 0);
        }
    stage.Settle(40);
    stage.Render(LookStage::kBattle, 540, 960);  // poses the camera
    Camera& cam = stage.camera();
    cam.targetTexture = sys.render->CreateRenderTexture(540, 960);
    // Drawn only by the timed call below, not by the frame loop as well.
    cam.SetEnabled(false);

    Scene& scene = engine.scene();
    GameObject* ground = scene.Find("Ground");
    MeshFilter* groundFilter = ground ? ground->GetComponent<MeshFilter>() : nullptr;
    const std::shared_ptr<Mesh> variedGround = groundFilter ? groundFilter->mesh : nullptr;
    GameObject* details = scene.Find("GroundDetails");
    GameObject* frame = scene.Find("FieldFrame");

    const RenderSystem::Look high = RenderSystem::Look::High();
    RenderSystem::Look lod = RenderSystem::Look::Plain();
    lod.lodPixels = high.lodPixels;
    RenderSystem::Look shaded = high;
    shaded.shadows = false;
    std::vector<Row> rows = {
        {"old_frame", RenderSystem::Look::Plain(), false, false, false, {}, {}, {}},
        {"old_frame_lod", lod, false, false, false, {}, {}, {}},
        {"unit_and_wall_parts", lod, true, false, false, {}, {}, {}},
        {"shading", Without(shaded, &RenderSystem::Look::rim), true, false, false, {}, {}, {}},
        {"shading_rim", shaded, true, false, false, {}, {}, {}},
        {"shadows", high, true, false, false, {}, {}, {}},
        {"ground", high, true, true, false, {}, {}, {}},
        {"effects", high, true, true, true, {}, {}, {}},
        {"low_setting", RenderSystem::Look::Low(), true, true, true, {}, {}, {}},
    };
    // The look's own parts, and the plain meshes they stand in for.
    std::vector<GameObject*> parts;
    std::vector<MeshRenderer*> plain;
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>(true)) {
        const std::string& n = r->gameObject().name;
        if (n == "Face" || n == "SelfCue" || n == "OpponentCue" || n == "Look" || n == "SideBoard" || n == "Masonry" ||
            n == "Orb" || n == "FuseSpark" || n.rfind("Held", 0) == 0 || n == "BeltFlasks")
            parts.push_back(&r->gameObject());
        else if (!r->enabled())
            plain.push_back(r);
    }
    Effects* fx = Effects::Instance();
    int burst = 0;
    auto apply = [&](const Row& r) {
        sys.render->SetLook(r.look);
        if (groundFilter) groundFilter->mesh = r.ground ? variedGround : Mesh::Primitive(PrimitiveType::Plane);
        if (details) details->SetActive(r.ground);
        if (frame) frame->SetActive(r.ground);
        for (GameObject* o : parts) o->SetActive(r.parts);
        for (MeshRenderer* m : plain) m->SetEnabled(!r.parts);
        if (r.parts)
            for (SideLook* side : scene.FindObjectsOfType<SideLook>(true)) side->Apply(side->isSelf());
    };
    auto drawOne = [&](Row& r) {
        if (r.effects && fx) {
            // A battle's worth of bursts alive at once.
            fx->Dust({static_cast<float>(burst % 15) * 2.f - 15.f, 0, -30.f + static_cast<float>(burst % 7) * 3.f}, 1.f);
            fx->Hit({static_cast<float>(burst % 11) * 2.f - 11.f, 1.2f, -24.f}, 0.5f);
            ++burst;
        }
        engine.Frame(1.f / 60.f);  // particles and animation move; the camera draws below
        const auto t0 = std::chrono::steady_clock::now();
        sys.render->RenderCamera(cam);
        glFinish();
        r.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        // The frame loop's render pass reset the counters and drew no camera.
        const RenderSystem::FrameStats& s = sys.render->lastFrameStats();
        if (s.triangles > r.full.triangles) r.full = s;
        if (r.light.triangles == 0 || s.triangles < r.light.triangles) r.light = s;
    };
    for (Row& r : rows) {
        apply(r);
        for (int i = 0; i < 3; ++i) drawOne(r);  // warm: uploads, shadow map
        r.ms.clear();
    }
    // Twelve frames a round: whole cycles of the shadow map's redraw (every
    // second frame, every fourth on the low setting).
    for (int round = 0; round < 12; ++round)
        for (Row& r : rows) {
            apply(r);
            for (int i = 0; i < 12; ++i) drawOne(r);
        }
    const double base = Percentile(rows[0].ms, 0.5), baseLod = Percentile(rows[1].ms, 0.5);
    std::printf("LP_NUM_THREADS=%s, 540x960, 240 units, %zu frames a row\n", std::getenv("LP_NUM_THREADS"), rows[0].ms.size());
    double previous = base;
    for (Row& r : rows) {
        const double med = Percentile(r.ms, 0.5), p99 = Percentile(r.ms, 0.99);
        PrintFigure(std::string("look_") + r.name + "_median", med, "ms");
        PrintFigure(std::string("look_") + r.name + "_p99", p99, "ms");
        const bool whole = std::string(r.name) == "effects";
        PrintFigure(std::string("look_") + r.name + "_to_old", med / base, "", whole ? 2.0 : NAN);
        std::printf("  %s: %+.1f ms on the row above; a frame draws %d calls, %ld triangles (%d, %ld when it redraws the shadow map)\n",
                    r.name, med - previous, r.light.drawCalls, r.light.triangles, r.full.drawCalls, r.full.triangles);
        previous = med;
    }
    // The level of detail also serves the old frame: the look against that.
    PrintFigure("look_whole_to_old_frame_lod", Percentile(rows[rows.size() - 2].ms, 0.5) / baseLod);
    engine.scene().ClearForLoad();
    return 0;
}

// The drawing stage's costs, as ratios within one run:
//  - a frame of the drawing stage with a stroke in progress (the ground ray,
//    the grid, the line, the buttons' ink texts) and 150 drawn units on the
//    field, against an idle frame of the same scene;
//  - spawning a stroke of 15 units from the pool against building them.
// Both leave out drawing the frame (null renderer): they measure the game's
// own work and the engine systems it drives. The idle frame still runs the
// 150 units' animation and bodies, so the ratio tells what drawing adds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "common/Figure.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/draw/DrawController.h"
#include "game/draw/SpawnGrid.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/scene/GamePlayScene.h"
#include "game/scene/GameSystems.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/store/PersistentStore.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kUnits = 150;

struct DrawingStage {
    PersistentStore store;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    GameSystems systems;

    DrawingStage() {
        Time::Reset();
        Prefs::Bind(&store);
        Application::contentPath = INKFIELD_CONTENT_DIR;
        GameSystems::Options o;
        o.contentDir = INKFIELD_CONTENT_DIR;
        systems = GameSystems::AddTo(*engine, o);
        GamePlayScene::Register(engine->sceneManager());
        engine->sceneManager().LoadScene(0);
        engine->ProcessSceneLoad();
        for (int i = 0; i < 3000 && !(c() && c()->levelController()->currentLevel); ++i) Frame();
        draw().totalAvailableInk = 1000;
        c()->gameController()->DoPlay();
        for (int i = 0; i < 30; ++i) Frame();
        // A camera over the whole drawing area, as the drawing stage frames it.
        Transform& cam = Camera::main(engine->scene())->transform();
        cam.SetPosition({0.f, 70.f, -55.f});
        cam.SetRotation(Quat::LookRotation(Vector3(0.f, 0.f, -28.f) - Vector3(0.f, 70.f, -55.f)));
        // The stroke may run long: the shield men's budget is lifted for the measure.
        DeployButtonView& b = *c()->deployController()->button(0);
        b.maxInk = b.currentInk = 1000;
        draw().currentUnitMaxInk = 1000;
    }
    ~DrawingStage() {
        engine.reset();
        Prefs::Bind(nullptr);
    }
    Controller* c() const { return Controller::self(); }
    DrawController& draw() const { return *c()->drawController(); }
    PlayerController& players() const { return *c()->playerController(); }
    void Frame() {
        systems.catalogue->WaitForAll();
        engine->Frame(1.f / 60.f);
    }
    // 150 shield men on the field, in strokes of 15 (ten rows of the area).
    void FillField() {
        for (int row = 0; row < kUnits / 15; ++row) {
            std::vector<Vector3> stroke;
            for (int i = 0; i < 15; ++i)
                stroke.emplace_back(-9.5f + 1.35f * static_cast<float>(i), 0.f, -44.f + 3.f * static_cast<float>(row));
            players().Spawn(0, stroke);
        }
        for (int i = 0; i < 30; ++i) Frame();
    }
    Vector2 Screen(Vector3 w) const {
        const Vector3 p = Camera::main(engine->scene())->WorldToScreenPoint(w);
        return {p.x, p.y};
    }
};

struct Costs {
    double median = 0, p99 = 0;
};
Costs Summary(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

// Frames with the finger held down, moving to and fro along z = -14 (free
// cells at first, then taken ones), or idle frames with no finger at all.
Costs MeasureFrames(DrawingStage& s, int frames, bool stroke) {
    std::vector<double> ms;
    InputSystem& in = *s.systems.input;
    if (stroke) {
        const Vector2 p = s.Screen({-9.f, 0.f, -14.f});
        in.InjectDown(p.x, p.y);
        s.Frame();
    }
    for (int i = 0; i < frames; ++i) {
        if (stroke) {
            const float t = static_cast<float>(i % 120) / 119.f;
            const float x = -9.f + 18.f * (t < 0.5f ? 2.f * t : 2.f - 2.f * t);
            const Vector2 p = s.Screen({x, 0.f, -14.f});
            in.InjectMove(p.x, p.y);
        }
        const auto t0 = Clock::now();
        s.Frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    if (stroke) {
        in.InjectUp(0.f, 0.f);
        s.Frame();
    }
    return Summary(std::move(ms));
}

void BM_GroundPointAndCell(benchmark::State& st) {
    DrawingStage s;
    s.FillField();
    const Vector2 p = s.Screen({3.f, 0.f, -20.f});
    Grid<bool>& g = *s.draw().grid->boolGrid;
    for (auto _ : st) {
        const Vector3 w = s.draw().GroundPointAt(p);
        benchmark::DoNotOptimize(g.GetGridObject(w));
    }
}
BENCHMARK(BM_GroundPointAndCell)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
    Log::SetLevel(Log::Level::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    {
        DrawingStage s;
        s.FillField();
        PrintFigure("drawn units on the field", static_cast<double>(s.players().selfPlayers.size()), "");
        const Costs idle = MeasureFrames(s, 300, false);
        const Costs drawing = MeasureFrames(s, 300, true);
        PrintFigure("idle drawing-stage frame, median", idle.median, "ms");
        PrintFigure("frame with a stroke in progress, median", drawing.median, "ms");
        PrintFigure("stroke / idle, median", drawing.median / idle.median, "x");
        PrintFigure("stroke / idle, p99", drawing.p99 / idle.p99, "x");
        PrintFigure("units the measured stroke added", static_cast<double>(s.players().steps.back().size()), "");
    }
    {
        // The same 15 positions each time; a pooled spawn is taken back with
        // Undo (back to the pool), a built one destroyed, both outside the clock.
        DrawingStage s;
        std::vector<Vector3> stroke;
        for (int i = 0; i < 15; ++i) stroke.emplace_back(-9.5f + 1.35f * static_cast<float>(i), 0.f, -30.f);
        AddressableController& addr = *s.c()->addressableController();
        TemplatePtr shield = addr.GetPlayerPrefab(0);
        std::vector<double> pooled, built;
        s.players().Spawn(0, stroke);  // the pool's first instances
        s.players().Undo();
        s.Frame();
        for (int round = 0; round < 40; ++round) {
            auto t0 = Clock::now();
            s.players().Spawn(0, stroke);
            pooled.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            s.players().Undo();
            s.Frame();
            std::vector<GameObject*> made;
            t0 = Clock::now();
            for (const Vector3& q : stroke) {
                GameObject* o = s.systems.catalogue->Instantiate(*shield, s.engine->scene(), q, Quat::identity, nullptr, false);
                o->SetActive(true);
                made.push_back(o);
            }
            built.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            for (GameObject* o : made) Destroy(*o);
            s.Frame();
        }
        const Costs p = Summary(pooled), b = Summary(built);
        PrintFigure("stroke of 15 from the pool, median", p.median, "ms");
        PrintFigure("stroke of 15 built, median", b.median, "ms");
        PrintFigure("pool / build, median", p.median / b.median, "x");
        PrintFigure("pool / build, p99", p.p99 / b.p99, "x");
    }
    return 0;
}

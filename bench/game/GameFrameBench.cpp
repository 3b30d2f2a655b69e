// A whole game frame on the largest authored level with 120 units on the
// field: what the simulation costs (physics, puppets, animation, navigation,
// game code) against what drawing it offscreen at 540x960 costs. The field
// is a pre-battle one: the units stand in rows and no battle runs, so bodies
// sleep and agents stand still; the figures say so. Drawn frames wait for
// the GPU (glFinish) before the clock stops.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "common/Figure.h"
#include "game/combat/PlayerView.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/LevelController.h"
#include "game/scene/GamePlayScene.h"
#include "game/scene/GameSystems.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/store/PersistentStore.h"

namespace {
constexpr int kUnits = 120;

struct Battlefield {
    PersistentStore store;
    Window window;
    std::unique_ptr<Engine> engine;
    GameSystems systems;
    int units = 0;

    explicit Battlefield(bool render) {
        Time::Reset();
        Prefs::Bind(&store);
        Application::contentPath = INKFIELD_CONTENT_DIR;
        if (render) {
            WindowOptions wo;
            wo.headless = true;
            window.Open(wo);
        }
        engine = std::make_unique<Engine>();
        GameSystems::Options o;
        o.window = render && window.IsOpen() ? &window : nullptr;
        o.contentDir = INKFIELD_CONTENT_DIR;
        systems = GameSystems::AddTo(*engine, o);
        GamePlayScene::Register(engine->sceneManager());
        LevelController::SetCurrentLevelIndex(29);  // the last authored level, the largest
        engine->sceneManager().LoadScene(0);
        engine->ProcessSceneLoad();
        for (int i = 0; i < 3000 && !Spawned(); ++i) {
            engine->Frame(1.f / 60.f);
            if (systems.catalogue->pendingCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        FillPlayerSide();
        for (int i = 0; i < 30; ++i) engine->Frame(1.f / 60.f);
    }
    ~Battlefield() {
        engine.reset();
        Prefs::Bind(nullptr);
    }
    bool Spawned() const {
        Controller* c = Controller::self();
        return c && c->levelController() && c->levelController()->currentLevel;
    }
    // Units of every type in rows on the player's half, as a drawing would leave them.
    void FillPlayerSide() {
        AddressableController* ac = Controller::self()->addressableController();
        int placed = 0;
        const int enemies = CountUnits();
        for (int i = 0; enemies + placed < kUnits; ++i) {
            TemplatePtr t = ac->GetPlayerPrefab(i % 14);
            if (!t) continue;
            const float x = -14.f + static_cast<float>(placed % 15) * 2.f;
            const float z = -4.f - static_cast<float>(placed / 15) * 2.f;
            systems.catalogue->Instantiate(*t, engine->scene(), {x, 0.f, z}, Quat::identity, nullptr);
            ++placed;
        }
        units = enemies + placed;
    }
    int CountUnits() const;
};
}  // namespace

int Battlefield::CountUnits() const { return static_cast<int>(engine->scene().FindObjectsOfType<PlayerView>().size()); }

namespace {
FrameTimes Frames(Battlefield& b, int frames, bool finish) {
    return TimeFrames(frames, [&] {
        b.engine->Frame(1.f / 60.f);
        if (finish) glFinish();  // the rasterising too, not only its submission
    });
}

void BM_SimulationFrame120Units(benchmark::State& s) {
    Battlefield b(false);
    for (auto _ : s) b.engine->Frame(1.f / 60.f);
    s.counters["units"] = b.units;
}
BENCHMARK(BM_SimulationFrame120Units)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetLevel(Log::Level::Warn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    FrameTimes sim, full;
    int units = 0;
    bool gl = false;
    {
        Battlefield b(false);
        units = b.units;
        sim = Frames(b, 240, false);
    }
    {
        Battlefield b(true);
        gl = b.systems.render->hasGL();
        full = Frames(b, 120, gl);
    }
    constexpr double kFrameBudget = 1000.0 / 60.0;
    std::printf("game frame: a PRE-BATTLE frame (units in rows, no battle running), not a battle\n");
    PrintFigure("units on the field (pre-battle)", units);
    PrintFrameFigure("pre-battle simulation per frame (physics, puppets, animation, navigation, game)", sim, "ms",
                     kFrameBudget);
    if (gl) {
        PrintFrameFigure("pre-battle frame drawn offscreen at 540x960, glFinish", full, "ms", kFrameBudget);
        PrintFigure("render cost per frame (medians)", full.median() - sim.median(), "ms");
        PrintFigure("render / simulation (medians)", (full.median() - sim.median()) / sim.median(), "x");
    } else {
        PrintFigure("no GL context: render figures skipped", 0);
    }
    benchmark::Shutdown();
}

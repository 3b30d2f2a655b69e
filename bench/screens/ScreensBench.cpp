// The screens' figures on the largest authored level, headless (no GL: the
// UI's draw list is built but nothing is rasterised):
// - a battle frame with the full battle HUD, both army counters rewritten
//   every frame: the share of the frame the UI system takes (layout, draw
//   list, pointer);
// - the reload from a tap on Next to a playable menu (the loading cover
//   lifted on the next level).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "common/Figure.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/GameController.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "game/scene/GamePlayScene.h"
#include "game/scene/GameSystems.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIPreGame.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/PersistentStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kLargestLevel = 29;
constexpr int kUnitsPerSide = 40;

// Two probes around the UI system (order 900): the first starts the clock in
// each hook the UI system has, the second stops it. Nothing else runs at
// orders 899 to 901.
struct UiClock {
    Clock::time_point start;
    double ms = 0;
};
class Probe : public EngineSystem {
public:
    Probe(UiClock& c, bool opens) : m_clock(c), m_opens(opens) {}
    int order() const override { return UISystem::kOrder + (m_opens ? -1 : 1); }
    void OnInput() override { Mark(); }
    void OnRender() override { Mark(); }

private:
    void Mark() {
        const auto now = Clock::now();
        if (m_opens)
            m_clock.start = now;
        else
            m_clock.ms += std::chrono::duration<double, std::milli>(now - m_clock.start).count();
    }
    UiClock& m_clock;
    bool m_opens;
};

struct Game {
    PersistentStore store;
    Engine engine;
    GameSystems systems;
    UiClock ui;
    bool loaded = false;
    EventSubscription done;

    Game() {
        Time::Reset();
        Prefs::Bind(&store);
        Application::contentPath = INKFIELD_CONTENT_DIR;
        GameSystems::Options o;
        o.contentDir = INKFIELD_CONTENT_DIR;
        systems = GameSystems::AddTo(engine, o);
        engine.AddSystem(std::make_unique<Probe>(ui, true));
        engine.AddSystem(std::make_unique<Probe>(ui, false));
        GamePlayScene::Register(engine.sceneManager());
        done = AddressableController::OnDoneLoadingEverything.Subscribe([this] { loaded = true; });
    }
    ~Game() {
        engine.scene().ClearForLoad();
        Prefs::Bind(nullptr);
    }
    Controller& c() { return *Controller::self(); }
    // One frame the way a phone waits for it: the loader thread's wait is
    // not main-thread work, but a phone would show frames during it.
    struct Step {
        double workMs = 0, waitMs = 0;
    };
    Step Frame() {
        Step s;
        if (systems.catalogue->loadingCount() > 0) {
            const auto w0 = Clock::now();
            systems.catalogue->WaitForAll();
            s.waitMs = std::chrono::duration<double, std::milli>(Clock::now() - w0).count();
        }
        const auto t0 = Clock::now();
        engine.Frame(1.f / 60.f);
        s.workMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool LoadTo(int levelIndex) {
        LevelController::SetCurrentLevelIndex(levelIndex);
        loaded = false;
        engine.sceneManager().LoadScene(0);
        for (int i = 0; i < 3000 && !loaded; ++i) Frame();
        Frames(30);
        return loaded;
    }
    // Play, an army in rows, Go: the battle runs.
    void StartBattle() {
        c().gameController()->DoPlay();
        Frames(40);
        PlayerController& players = *c().playerController();
        for (int i = 0; i < kUnitsPerSide; ++i) {
            const float x = -14.f + static_cast<float>(i % 15) * 2.f;
            const float z = -16.f - static_cast<float>(i / 15) * 2.f;
            players.Spawn(i % 14, {{x, 0.f, z}});
        }
        Frames(2);
        c().uiController()->preGameUI->Go();
        Frames(60);
    }
};

struct ReloadRun {
    double fadeOutMs = 0;  // the old scene's frames under the fade-out
    double loadMs = 0;     // from the scene load to the lifted cover: the reload proper
    double at60HzMs = 0;   // the whole wait at 60 Hz, the fades included
    int frames = 0;
    bool reached = false;
};

// A win on the level before the largest, Next, and the frames until the
// cover lifts on the largest.
ReloadRun NextToMenu(Game& g) {
    ReloadRun r;
    if (!g.LoadTo(kLargestLevel - 1)) return r;
    g.StartBattle();
    g.c().playerController()->opponentPlayerViews.clear();
    g.c().battleController()->CheckBattleOver();
    g.Frames(60 * 5);  // the result screen, Next shown after 3 s
    auto* over = g.c().uiController()->gameOverUI->GetComponent<UIGameOver>();
    if (!over || !over->nextButton || !over->nextButton->gameObject().activeInHierarchy()) return r;
    g.loaded = false;
    const int loadsBefore = g.engine.sceneManager().loadCount();
    over->nextButton->Press();
    for (int i = 0; i < 3000 && !g.loaded; ++i) {
        const bool reloading = g.engine.sceneManager().loadCount() > loadsBefore;
        const Game::Step s = g.Frame();
        // The frame in which the load happens counts as the reload's.
        (reloading || g.engine.sceneManager().loadCount() > loadsBefore ? r.loadMs : r.fadeOutMs) += s.workMs;
        r.at60HzMs += std::ceil(s.waitMs * 60.0 / 1000.0) * 1000.0 / 60.0 + std::max(s.workMs, 1000.0 / 60.0);
        ++r.frames;
    }
    r.reached = g.loaded && LevelController::GetCurrentLevelIndex() == kLargestLevel;
    return r;
}

void BM_BattleFrameWithHud(benchmark::State& s) {
    Game g;
    g.LoadTo(kLargestLevel);
    g.StartBattle();
    int frame = 0;
    for (auto _ : s) {
        ++frame;
        BattleController::OnUnitCountChanged.Raise(frame % 50, 50 - frame % 50);
        g.engine.Frame(1.f / 60.f);
    }
}
BENCHMARK(BM_BattleFrameWithHud)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    Log::SetLevel(Log::Level::Warn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    {
        Game g;
        if (!g.LoadTo(kLargestLevel)) std::printf("screens: the largest level DID NOT load\n");
        g.StartBattle();
        if (!GlobalData::isInGamePlay) std::printf("screens: the battle DID NOT start\n");
        FrameTimes frame, uiMs, share;
        for (int i = 0; i < 600 && GlobalData::isInGamePlay; ++i) {
            BattleController::OnUnitCountChanged.Raise(i % 50, 50 - i % 50);
            g.ui.ms = 0;
            const auto t0 = Clock::now();
            g.engine.Frame(1.f / 60.f);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            frame.ms.push_back(ms);
            uiMs.ms.push_back(g.ui.ms);
            share.ms.push_back(g.ui.ms / ms);
        }
        std::printf("battle frame: %d units a side at the start, counters rewritten every frame; the UI system's "
                    "hooks only (not the screens' own scripts or tweens, not rasterising)\n",
                    kUnitsPerSide);
        PrintFigure("battle frames measured", static_cast<double>(frame.ms.size()));
        PrintFrameFigure("battle frame with the battle HUD", frame);
        PrintFrameFigure("UI system per battle frame", uiMs);
        PrintFrameFigure("UI system share of a battle frame", share, "");
    }
    {
        Game g;
        constexpr int kReloads = 9;
        std::vector<ReloadRun> runs;
        for (int i = 0; i < kReloads; ++i) runs.push_back(NextToMenu(g));
        FrameTimes load, fade, wall;
        int frames = 0;
        bool all = true;
        for (const ReloadRun& r : runs) {
            load.ms.push_back(r.loadMs);
            fade.ms.push_back(r.fadeOutMs);
            wall.ms.push_back(r.at60HzMs);
            frames = std::max(frames, r.frames);
            all = all && r.reached;
        }
        if (!all) std::printf("reload: some Next taps DID NOT reach the largest level's menu\n");
        std::printf("reload from Next, %d times: main-thread work, the loader thread's wait left out of the work; "
                    "with %d samples the p99 is the slowest; at 60 Hz the figure includes the fades (0.6 s out, "
                    "0.2 s in) by design\n",
                    kReloads, kReloads);
        PrintFigure("Next to a playable menu, frames (the most)", frames);
        PrintFrameFigure("reload from the scene load to the lifted cover, main-thread work", load, "ms", 100);
        PrintFrameFigure("the old scene's frames under the fade-out, main-thread work", fade, "ms");
        PrintFrameFigure("Next to a playable menu, at 60 Hz with the fades", wall, "ms");
    }
    benchmark::Shutdown();
    return 0;
}

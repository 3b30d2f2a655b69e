// A battle frame: two armies of N a side (the twelve pooled unit types in
// turn, rows facing each other 8 m apart) on the first level's field, Go, and
// the frames timed once the fronts have met (from 2 s of game time on), with
// bodies awake, agents walking and blows landing. Simulation only: nothing is
// drawn (the render cost is bench_game's and bench_render's); sound and the
// interface's own frame are left out too. For 120 v 120: each system's share
// of the frames (the profile's clock reads add a little to every figure of
// that run), and the same battle again without the level of detail (every
// body fully simulated: no resting, sleeping or freezing). Also: how many
// game seconds a headless 30 v 30 battle plays per wall second (the
// simulator's speed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "battle/BareBattle.h"
#include "common/Figure.h"
#include "common/FirstLevelBattle.h"
#include "game/combat/ActiveRagdollView.h"
#include "game/combat/PlayerPuppetBehaviour.h"
#include "game/combat/StandStability.h"
#include "game/scene/ActiveRagdollAnimationTarget.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/FrameProfiler.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/CenterOfMassTracker.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/ragdoll/PuppetSystem.h"

namespace {
constexpr float kStep = FirstLevelBattle::kStep;

struct Battle : FirstLevelBattle {
    bool levelOfDetail = true;

    explicit Battle(int n, bool lod = true) : FirstLevelBattle(PlayerController::kPooledTemplateCount), levelOfDetail(lod) {
        for (const bool self : {true, false})
            for (int i = 0; i < n; ++i) {
                const float x = -14.f + static_cast<float>(i % 15) * 2.f;
                const float row = static_cast<float>(i / 15) * 2.f;
                PlayerView* pv = Place(i % PlayerController::kPooledTemplateCount,
                                       Vector3(x, 0.f, self ? -4.f - row : 4.f + row), self);
                if (pv && !levelOfDetail) {
                    if (Puppet* p = pv->puppetMaster.get()) p->canSleep = false;
                    if (Brenmoor::ActiveRagdollView* r = pv->activeRagdoll.get()) r->canRest = false;
                }
            }
        Go();
    }
    FrameTimes Contact(int frames, FrameProfiler* profile = nullptr) {
        for (int i = 0; i < 120; ++i) engine->Frame(kStep);  // the fronts meet
        engine->SetProfiler(profile);
        FrameTimes t = TimeFrames(frames, [&] { engine->Frame(kStep); });
        engine->SetProfiler(nullptr);
        return t;
    }
    // How many bodies the simulation steps, and what state the units' bodies are in.
    void PrintBodies(const std::string& name) const {
        const PhysicsWorld::Stats& ps = engine->GetSystem<PhysicsWorld>()->stats();
        PrintFigure(name + ": rigid bodies", ps.bodies, "");
        PrintFigure(name + ": awake dynamic bodies", ps.awakeBodies, "");
        PrintFigure(name + ": kinematic bodies", ps.kinematicBodies, "");
        PrintFigure(name + ": joints", ps.joints, "");
        int awake = 0, asleep = 0, deadAwake = 0, frozen = 0;
        for (Puppet* p : engine->scene().FindObjectsOfType<Puppet>()) {
            if (p->isFrozen()) ++frozen;
            else if (!p->isAwake()) ++asleep;
            else ++(p->state() == PuppetState::Dead ? deadAwake : awake);
        }
        std::printf("  puppet rigs: %d awake, %d asleep on their animation, %d dead and moving, %d dead and frozen\n",
                    awake, asleep, deadAwake, frozen);
        awake = asleep = deadAwake = frozen = 0;
        for (Brenmoor::ActiveRagdollView* r : engine->scene().FindObjectsOfType<Brenmoor::ActiveRagdollView>()) {
            if (r->isFrozen()) ++frozen;
            else if (r->isResting()) ++asleep;
            else ++(r->isDead ? deadAwake : awake);
        }
        std::printf("  joint rigs: %d awake, %d resting on their animation, %d dead and moving, %d dead and frozen\n",
                    awake, asleep, deadAwake, frozen);
    }
    // Each system's share of the measured frames.
    void PrintShares(const std::string& name, const FrameProfiler& p, const FrameTimes& t) const {
        double frames = 0.0;
        for (double ms : t.ms) frames += ms / 1000.0;
        auto system = [&](const EngineSystem* s) {
            const auto it = p.systems.find(s);
            return it == p.systems.end() ? 0.0 : it->second;
        };
        auto types = [&](std::initializer_list<std::type_index> ts) {
            double sum = 0.0;
            for (const std::type_index& ti : ts)
                if (const auto it = p.components.find(ti); it != p.components.end()) sum += it->second;
            return sum;
        };
        const double physics = system(engine->GetSystem<PhysicsWorld>());
        const double puppets = system(engine->GetSystem<PuppetSystem>()) +
                               types({typeid(Puppet), typeid(PlayerPuppetBehaviour), typeid(CenterOfMassTracker)});
        const double joints = types({typeid(Brenmoor::ActiveRagdollView), typeid(StandStability),
                                     typeid(ActiveRagdollAnimationTarget)});
        const double nav = system(engine->GetSystem<NavMeshSystem>());
        const double anim = system(engine->GetSystem<AnimationSystem>());
        const double rest = frames - physics - puppets - joints - nav - anim;
        auto share = [&](const char* what, double seconds) {
            PrintFigure(name + " share: " + what, 100.0 * seconds / frames, "%");
        };
        share("physics step and contact callbacks", physics);
        share("puppet rigs", puppets);
        share("joint rigs", joints);
        share("navigation and crowd", nav);
        share("animation", anim);
        share("game code, tweens and the rest", rest);
    }
};

void BM_BattleFrame(benchmark::State& s) {
    Battle b(static_cast<int>(s.range(0)));
    for (int i = 0; i < 120; ++i) b.engine->Frame(kStep);
    for (auto _ : s) b.engine->Frame(kStep);
    s.counters["alive"] = b.Alive();
}
BENCHMARK(BM_BattleFrame)->Arg(20)->Arg(40)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(240);
}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetLevel(Log::Level::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("battle frame: simulation only (physics, puppets, joint rigs, animation, crowd, game code), armies in contact\n");
    const struct {
        int n;
        double medianTarget;
    } sizes[] = {{20, NAN}, {40, 3.0}, {120, 8.0}};
    for (const auto& sz : sizes) {
        Battle b(sz.n);
        const std::string name = std::to_string(sz.n) + " v " + std::to_string(sz.n) + " battle frame";
        const int before = b.Alive();
        FrameProfiler profile;
        const FrameTimes t = b.Contact(300, sz.n == 120 ? &profile : nullptr);
        PrintFigure(name + " median", t.median(), "ms", sz.medianTarget);
        PrintFigure(name + " p99", t.p99(), "ms", 16.0);
        PrintFigure(name + ": units alive at 2 s", before, "");
        PrintFigure(name + ": units alive after 7 s", b.Alive(), "");
        b.PrintBodies(name);
        if (sz.n == 120) b.PrintShares(name, profile, t);
        if (sz.n == 120) {
            // Bare Bullet and DetourCrowd stepping the bodies and agents this battle had at its end.
            const PhysicsWorld::Stats& ps = b.engine->GetSystem<PhysicsWorld>()->stats();
            BareCounts n;
            n.awakeBodies = ps.awakeBodies;
            n.kinematicBodies = ps.kinematicBodies;
            n.joints = ps.joints;
            n.agents = b.engine->GetSystem<NavMeshSystem>()->agentCount();
            PrintFigure(name + ": crowd agents", n.agents, "");
            const FrameTimes bare = BareBattleFrames(n, 300);
            PrintFrameFigure("120 v 120 bare Bullet + DetourCrowd, same bodies and agents", bare);
            PrintFigure("120 v 120 battle frame over bare libraries", t.median() / bare.median(), "x");
        }
    }
    {
        // The same battle with every body kept fully simulated: what the level of detail saves.
        Battle b(120, false);
        const FrameTimes t = b.Contact(300);
        const std::string name = "120 v 120 battle frame without level of detail";
        PrintFigure(name + " median", t.median(), "ms");
        PrintFigure(name + " p99", t.p99(), "ms");
        b.PrintBodies(name);
    }
    {
        Battle b(30);
        const auto t0 = std::chrono::steady_clock::now();
        int frames = 0;
        for (; frames < 60 * 60 && !GlobalData::isInGameOver; ++frames) b.engine->Frame(kStep);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        PrintFigure("30 v 30 headless: game seconds per wall second", frames * kStep / wall, "x");
        PrintFigure("30 v 30 headless: battle played (game s)", frames * kStep, "s");
    }
    benchmark::Shutdown();
}

/*
 * Times navigation on a flat field: single position and path queries run through Google Benchmark,
 * then surface builds, castle rebuilds and crowd updates are printed as figures. Each measurement
 * makes its own Field, an engine with physics, navigation and a baked surface, so the agents of
 * one crowd are not there in the next. The nine castle placements share one Field instead, and
 * PlaceCastle builds the bare field again before it returns.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "common/Figure.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

// A 120 m x 120 m open field with its surface built.
struct Field {
    // The ground box is 1 m thick and centred at y = -0.5, so its top lies at y = 0, where the
    // agents and castle pieces stand. It has to be in the scene before BuildNavMesh, which bakes
    // from the colliders. A failed build leaves ok false.
    explicit Field(float cell = 0.3f) {
        Time::Reset();
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        nav = &engine.AddSystem(std::make_unique<NavMeshSystem>());
        GameObject& g = engine.scene().CreateGameObject("ground");
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().SetSize({120, 1, 120});
        surface = &engine.scene().CreateGameObject("surface").AddComponent<NavMeshSurface>();
        surface->cellSize = cell;
        ok = surface->BuildNavMesh();
    }
    Engine engine;
    NavMeshSystem* nav;
    NavMeshSurface* surface;
    bool ok = false;
};

// n agents in two armies that start 3 m apart and walk through each other,
// as a battle's lines meet: every agent has neighbours to avoid from the first frame.
FrameTimes CrowdUpdate(int n, bool avoidance) {
    Field f;
    // Without a surface the caller gets an empty set of times.
    if (!f.ok) return {};
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        // Even and odd agents form the two armies, 30 columns 2 m apart with further rows 2 m
        // behind. Agents 0 and 1 face each other at x = -30, z = -1.5 and 1.5; agents 60 and 61
        // stand behind them at z = -3.5 and 3.5.
        const bool self = i % 2 == 0;
        const float x = ((i / 2) % 30 - 15) * 2.f;
        const float z = (self ? -1.5f : 1.5f) + (self ? -1.f : 1.f) * 2.f * ((i / 2) / 30);
        GameObject& o = f.engine.scene().CreateGameObject("a");
        o.transform().SetPosition({x, 0, z});
        auto& a = o.AddComponent<NavMeshAgent>();
        if (!avoidance) a.SetObstacleAvoidanceType(ObstacleAvoidanceType::NoObstacleAvoidance);
        agents.push_back(&a);
    }
    for (int i = 0; i < n; ++i) {
        const Vector3 p = agents[i]->transform().position();
        // The goal keeps x and lies on the other side, eight times as far out: from z = -1.5 to z
        // = 12. Opposing pairs therefore walk straight at each other.
        agents[i]->SetDestination({p.x, 0, -p.z * 8.f});
    }
    // The first update after the destinations are set stays outside the timing.
    f.nav->UpdateAgents(1.f / 60.f);
    return TimeFrames(240, [&] { f.nav->UpdateAgents(1.f / 60.f); });
}

void BM_SamplePosition(benchmark::State& st) {
    Field f;
    NavMeshHit hit;
    int i = 0;
    for (auto _ : st) {
        // 100 and 77 share no factor, so 7,700 different points are asked for before one comes
        // round again.
        benchmark::DoNotOptimize(f.nav->SamplePosition({float(i % 100 - 50), 1.f, float(i % 77 - 38)}, hit, 2.f));
        ++i;
    }
}
BENCHMARK(BM_SamplePosition);

void BM_CalculatePathAcrossField(benchmark::State& st) {
    Field f;
    NavMeshPath path;
    int i = 0;
    for (auto _ : st) {
        // Start and goal mirror each other in x: i = 0 crosses the field diagonally from x = -50
        // to 50, i = 50 goes straight along x = 0.
        benchmark::DoNotOptimize(f.nav->CalculatePath({float(i % 100 - 50), 0, -55}, {float(50 - i % 100), 0, 55}, path));
        ++i;
    }
}
BENCHMARK(BM_CalculatePathAcrossField);

// A castle of boxes (four walls round a 30 m x 20 m courtyard, a tower at
// each corner, a raised deck) dropped on the built field at run time, as a
// castle level places it: the rebuild bakes only the tiles it touches.
struct CastleRebuild {
    double ms = 0;
    int built = 0, kept = 0;
};
CastleRebuild PlaceCastle(Field& f, float x, float z) {
    GameObject& castle = f.engine.scene().CreateGameObject("castle");
    castle.transform().SetPosition({x, 0, z});
    auto box = [&](Vector3 at, Vector3 size) {
        GameObject& o = f.engine.scene().CreateGameObject("piece");
        o.transform().SetParent(&castle.transform(), false);
        // Positions are given at a piece's foot; half the height is added because the box is
        // centred on its object.
        o.transform().SetLocalPosition(at + Vector3(0, size.y * 0.5f, 0));
        o.AddComponent<BoxCollider>().SetSize(size);
    };
    box({0, 0, 10}, {30, 3, 1});
    box({0, 0, -10}, {30, 3, 1});
    box({15, 0, 0}, {1, 3, 20});
    box({-15, 0, 0}, {1, 3, 20});
    for (float sx : {-15.f, 15.f})
        for (float sz : {-10.f, 10.f}) box({sx, 0, sz}, {4.4f, 6, 4.4f});
    box({-9, 0, 7}, {6, 2.8f, 4});
    f.surface->BuildNavMesh();
    // Read the figures before the second BuildNavMesh below, which is a build of its own and would
    // replace them.
    CastleRebuild r{f.surface->lastBuildSeconds() * 1000, f.surface->lastTilesBuilt(), f.surface->lastTilesKept()};
    f.engine.scene().Destroy(castle);
    f.engine.Frame(0.f);
    f.surface->BuildNavMesh();  // the field again, from the tiles baked before
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    {
        Field f(0.3f);
        PrintFigure("surface build, 120 m field at 0.3 m cells (400 x 400)", f.surface->lastBuildSeconds() * 1000, "ms");
        const int tiles = f.surface->lastTilesBuilt();
        FrameTimes rebuild, perTile;
        int built = 0;
        for (int i = 0; i < 9; ++i) {
            // A new place each time: nothing of it was baked before.
            const CastleRebuild r = PlaceCastle(f, (i % 3 - 1) * 7.3f, -32.f + (i / 3) * 4.1f);
            rebuild.ms.push_back(r.ms);
            // The max keeps the division defined if a rebuild baked no tile.
            perTile.ms.push_back(r.ms / std::max(1, r.built));
            built = std::max(built, r.built);
        }
        std::printf("castle placed at run time on the built field, 9 places: the whole rebuild (gathering the "
                    "scene's colliders and keying every tile included)\n");
        PrintFigure("castle placed: tiles rebuilt (the most) of the field's " + std::to_string(tiles), built);
        PrintFrameFigure("castle placed: rebuild", rebuild, "ms");
        PrintFrameFigure("castle placed: rebuild per rebuilt tile", perTile, "ms");
    }
    double with[3];
    const int counts[] = {60, 120, 240};
    for (int i = 0; i < 3; ++i) {
        const FrameTimes t = CrowdUpdate(counts[i], true);
        with[i] = t.median();
        PrintFrameFigure("crowd update, " + std::to_string(counts[i]) + " agents in contact, avoidance on", t);
    }
    const FrameTimes off = CrowdUpdate(240, false);
    const double without = off.median();
    PrintFrameFigure("crowd update, 240 agents in contact, avoidance off", off);
    // 1 means the cost grows in step with the number of agents. With 1 ms at 60 and 8 ms at 240 it
    // would be 2.
    PrintFigure("crowd cost per agent at 240 / at 60", (with[2] / 240) / (with[0] / 60), "x");
    PrintFigure("avoidance share of the crowd update, 240 agents", 1.0 - without / with[2], "");
    return 0;
}

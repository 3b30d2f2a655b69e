#include <benchmark/benchmark.h>

#include <chrono>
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
    if (!f.ok) return {};
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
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
        agents[i]->SetDestination({p.x, 0, -p.z * 8.f});
    }
    f.nav->UpdateAgents(1.f / 60.f);
    return TimeFrames(240, [&] { f.nav->UpdateAgents(1.f / 60.f); });
}

void BM_SamplePosition(benchmark::State& st) {
    Field f;
    NavMeshHit hit;
    int i = 0;
    for (auto _ : st) {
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
        benchmark::DoNotOptimize(f.nav->CalculatePath({float(i % 100 - 50), 0, -55}, {float(50 - i % 100), 0, 55}, path));
        ++i;
    }
}
BENCHMARK(BM_CalculatePathAcrossField);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    {
        Field f(0.3f);
        PrintFigure("surface build, 120 m field at 0.3 m cells (400 x 400)", f.surface->lastBuildSeconds() * 1000, "ms");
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
    PrintFigure("crowd cost per agent at 240 / at 60", (with[2] / 240) / (with[0] / 60), "x");
    PrintFigure("avoidance share of the crowd update, 240 agents", 1.0 - without / with[2], "");
    return 0;
}

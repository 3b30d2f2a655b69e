/*
 * Measures the physics step with many ragdolls, with and without their joints, and raycasts onto a
 * crowd of them; with --demo it runs a scene without a window and writes its end state as JSON
 * instead. Each measurement builds a Scenario, fills it through BuildRagdoll and calls the world's
 * Step directly, so no other system of the engine runs in the timed part. RagdollSteps returns its
 * figures as a StepCost, and main sets the jointed and loose runs of the same count against each
 * other.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "common/Figure.h"
#include "physics/Ragdoll.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

struct Scenario {
    Scenario() {
        Time::Reset();
        world = &engine.AddSystem(std::make_unique<PhysicsWorld>());
        GameObject& g = engine.scene().CreateGameObject("ground");
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().SetSize({400, 1, 400});
    }
    // The ragdolls hold plain pointers to components in this engine's scene. Declared after the
    // engine, they are destroyed before it.
    Engine engine;
    PhysicsWorld* world;
    std::vector<Ragdoll> ragdolls;
};

struct StepCost {
    // RagdollSteps first sums ms, contactMs, pairs and syncMs over the timed steps, then divides
    // them by the number of steps, so a caller sees averages per step. The joint and body counts
    // are those after the last step.
    double ms = 0;          // whole step
    double contactMs = 0;   // contact pairs to events
    double pairs = 0;
    double syncMs = 0;  // transforms in and out
    int joints = 0, bodies = 0;
    FrameTimes steps;   // each step
};

// n ragdolls in rows `spacing` apart, walking forward so they stay awake.
StepCost RagdollSteps(int n, bool joints, float spacing, int steps) {
    Scenario s;
    const int perRow = 20;
    for (int i = 0; i < n; ++i)
        s.ragdolls.push_back(BuildRagdoll(s.engine.scene(), {(i % perRow - perRow / 2) * spacing, 0, (i / perRow) * spacing * 1.5f}, joints));
    auto walk = [&](int k) {
        // The direction turns every 50 steps, one second at 0.02 s a step. Both loops below count
        // from 0, so a run of up to 50 timed steps walks forward throughout.
        const Vector3 v(0, 0, (k % 100) < 50 ? 0.8f : -0.8f);
        for (auto& r : s.ragdolls) {
            // With joints the hips pull the other bodies along. Without them nothing links the
            // bodies, so each gets the same velocity and the pose moves as one.
            if (joints)
                r.hips->SetVelocity(v);
            else
                for (Rigidbody* b : r.bodies) b->SetVelocity(v);
        }
    };
    // Half a simulated second to settle, left out of the figures.
    for (int k = 0; k < 25; ++k) {
        walk(k);
        s.world->Step(0.02f);
    }
    StepCost c;
    for (int k = 0; k < steps; ++k) {
        // The velocities are set before the clock starts, so only the step itself is timed.
        walk(k);
        const auto t0 = std::chrono::steady_clock::now();
        s.world->Step(0.02f);
        c.steps.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        c.ms += c.steps.ms.back();
        c.contactMs += s.world->stats().contactSeconds * 1000.0;
        c.pairs += s.world->stats().touchingPairs;
        // Both directions count: transforms read into the world and results written back.
        c.syncMs += (s.world->stats().syncSeconds + s.world->stats().writeBackSeconds) * 1000.0;
    }
    c.syncMs /= steps;
    c.joints = s.world->stats().joints;
    c.bodies = s.world->stats().bodies;
    c.ms /= steps;
    c.contactMs /= steps;
    c.pairs /= steps;
    return c;
}

void BM_RaycastDownOnto120Ragdolls(benchmark::State& st) {
    Scenario s;
    for (int i = 0; i < 120; ++i)
        s.ragdolls.push_back(BuildRagdoll(s.engine.scene(), {(i % 20 - 10) * 1.2f, 0, (i / 20) * 1.8f}, true));
    s.world->Step(0.02f);
    RaycastHit hit;
    int i = 0;
    for (auto _ : st) {
        // The rays start 5 m up and are 10 m long, so they reach the ground even where they miss a
        // ragdoll. Since 20 and 6 are both even, the column and row repeat after 60 rays, which
        // aim at 60 of the 120 ragdolls.
        const Vector3 o((i % 20 - 10) * 1.2f, 5, (i % 6) * 1.8f);
        benchmark::DoNotOptimize(s.world->Raycast(o, {0, -1, 0}, hit, 10.f));
        ++i;
    }
}
BENCHMARK(BM_RaycastDownOnto120Ragdolls);

// Headless demo: ragdolls dropped next to a small castle, agents walking round it.
int Demo(const std::string& path) {
    Time::Reset();
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.AddSystem(std::make_unique<NavMeshSystem>());
    Scene& scene = engine.scene();
    auto block = [&](const char* name, Vector3 pos, Vector3 size, int layer) {
        GameObject& o = scene.CreateGameObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(pos);
        o.AddComponent<BoxCollider>().SetSize(size);
    };
    block("Ground", {0, -0.5f, 0}, {60, 1, 60}, 0);
    block("WallNorth", {0, 1.5f, 6}, {12, 3, 1}, 8);
    block("WallSouth", {-3, 1.5f, -6}, {6, 3, 1}, 8);
    block("TowerEast", {6, 2, 0}, {2, 4, 2}, 8);
    GameObject& s = scene.CreateGameObject("Surface");
    auto& surface = s.AddComponent<NavMeshSurface>();
    // Layer 0, the ground, is the surface to walk on, and layer 8, the walls and the tower, is the
    // obstacle layer. The ragdolls' layer 9 is in neither mask.
    surface.layerMask = 1u;
    surface.obstacleLayerMask = 1u << 8;
    surface.cellSize = 0.25f;
    if (!surface.BuildNavMesh()) {
        std::fprintf(stderr, "demo: %s\n", surface.lastError().c_str());
        return 1;
    }
    std::vector<Ragdoll> ragdolls;
    for (int i = 0; i < 8; ++i) {
        ragdolls.push_back(BuildRagdoll(scene, {-8.f + i * 2.f, 2.f, -12.f}, true));
        // BuildRagdoll freezes the hips' height and rotation; unless this is cleared the ragdoll
        // would hang at its starting height.
        ragdolls.back().hips->SetConstraints(RigidbodyConstraintsNone);  // let them fall
    }
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        GameObject& o = scene.CreateGameObject("Agent" + std::to_string(i));
        o.transform().SetPosition({-10.f + i, 0, -20.f});
        auto& a = o.AddComponent<NavMeshAgent>();
        agents.push_back(&a);
    }
    // The goals run the other way in x, so the paths cross: agent 0 goes from (-10, -20) to (10,
    // 20), on the far side of the castle.
    for (int i = 0; i < 20; ++i) agents[i]->SetDestination({10.f - i, 0, 20.f});
    const int frames = 1200;
    // 1200 frames of 1/60 s make 20 simulated seconds.
    for (int f = 0; f < frames; ++f) engine.Frame(1.f / 60.f);
    nlohmann::json out;
    out["seconds"] = frames / 60.0;
    out["fixedSteps"] = engine.fixedStepCount();
    auto vec = [](const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); };
    // The "bodies" and "agents" entries start as null, which push_back turns into arrays.
    // Rotations are written in the order x, y, z, w.
    for (auto& r : ragdolls)
        for (Rigidbody* rb : r.bodies)
            out["bodies"].push_back({{"name", rb->gameObject().name},
                                     {"position", vec(rb->transform().position())},
                                     {"rotation", {rb->transform().rotation().x, rb->transform().rotation().y,
                                                   rb->transform().rotation().z, rb->transform().rotation().w}},
                                     {"speed", glm::length(rb->velocity())},
                                     {"sleeping", rb->IsSleeping()}});
    for (NavMeshAgent* a : agents)
        out["agents"].push_back({{"name", a->gameObject().name},
                                 {"position", vec(a->transform().position())},
                                 {"destination", vec(a->destination())},
                                 {"remainingDistance", a->remainingDistance()}});
    // Opened only after the simulation, so a path that can't be written shows up at the end. A
    // file already there is overwritten.
    std::ofstream f(path);
    if (!f) {
        std::fprintf(stderr, "demo: cannot write %s\n", path.c_str());
        return 1;
    }
    f << out.dump(1) << "\n";
    std::printf("demo: wrote %zu bodies and %zu agents to %s\n", out["bodies"].size(), out["agents"].size(),
                path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Looked for before the benchmark library reads the arguments. The loop stops one short of the
    // end, so --demo counts only with a path after it; the demo's result becomes the exit code.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--demo") == 0) return Demo(argv[i + 1]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const int counts[] = {20, 60, 120, 240};
    double jointed[4], loose[4];
    for (int i = 0; i < 4; ++i) {
        // The largest crowd gets fewer steps, which shortens the run; averages per step stay
        // comparable.
        const int steps = counts[i] >= 240 ? 30 : 50;
        const StepCost c = RagdollSteps(counts[i], true, 1.5f, steps);
        jointed[i] = c.ms;
        if (counts[i] == 240) PrintFigure("transform sync in and out / step, 240 ragdolls", c.syncMs / c.ms, "");
        loose[i] = RagdollSteps(counts[i], false, 1.5f, steps).ms;
        PrintFrameFigure("physics step, " + std::to_string(counts[i]) + " ragdolls (15 bodies, 14 driven joints)",
                         c.steps);
        PrintFigure("physics step, " + std::to_string(counts[i]) + " ragdolls' bodies held in pose without joints", loose[i], "ms");
        // The part of the jointed step that goes away without joints: 8 ms jointed and 2 ms loose
        // give 0.75.
        PrintFigure("joints' share of the step, " + std::to_string(counts[i]) + " ragdolls",
                    1.0 - loose[i] / jointed[i], "");
    }
    // 1 means the cost grows in step with the count; 1 ms at 20 and 18 ms at 240 would give 1.5.
    PrintFigure("step cost per ragdoll at 240 / at 20", (jointed[3] / 240) / (jointed[0] / 20), "x");
    // Crowded so that the ragdolls touch each other.
    const StepCost touching = RagdollSteps(120, true, 0.45f, 50);
    PrintFrameFigure("120 touching ragdolls: step", touching.steps);
    PrintFigure("120 touching ragdolls: touching pairs", touching.pairs, "");
    PrintFigure("120 touching ragdolls: contact-event extraction", touching.contactMs, "ms");
    // Both values are averages over the same steps, so this is the share of the total time.
    PrintFigure("contact-event extraction / step", touching.contactMs / touching.ms, "");
    return 0;
}

#include <string>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "platform/core/CoreTestEnv.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
constexpr int kGround = 0;
constexpr int kWall = 8;

// A 30 x 30 field (top at y = 0) with a surface that walks on layer 0 and is carved by layer 8.
struct NavEnv : CoreTestEnv {
    NavEnv() {
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        nav = &engine.AddSystem(std::make_unique<NavMeshSystem>());
        Block("ground", {0, -0.5f, 0}, {30, 1, 30}, kGround);
        GameObject& s = scene().CreateGameObject("surface");
        surface = &s.AddComponent<NavMeshSurface>();
        surface->layerMask = 1u << kGround;
        surface->obstacleLayerMask = 1u << kWall;
        surface->agentRadius = 0.5f;
        surface->cellSize = 0.2f;
    }
    GameObject& Block(const std::string& name, Vector3 pos, Vector3 size, int layer) {
        GameObject& o = scene().CreateGameObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(pos);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }
    NavMeshAgent& Agent(const std::string& name, Vector3 pos) {
        GameObject& o = scene().CreateGameObject(name);
        o.transform().SetPosition(pos);
        return o.AddComponent<NavMeshAgent>();
    }
    // Runs frames until done() or the time runs out; returns the frames run.
    template <class F>
    int RunUntil(F done, float seconds) {
        int n = 0;
        for (; n < seconds * 60 && !done(); ++n) Frames(1);
        return n;
    }
    NavMeshSystem* nav;
    NavMeshSurface* surface;
};
}  // namespace

TEST(NavMesh, AgentWalksAroundAWallToItsDestination) {
    NavEnv env;
    env.Block("wall", {-5, 1.5f, 0}, {20, 3, 1}, kWall);  // x from -15 to 5
    ASSERT_TRUE(env.surface->BuildNavMesh()) << env.surface->lastError();
    NavMeshAgent& a = env.Agent("unit", {0, 0, -6});
    ASSERT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.SetDestination({0, 0, 6}));
    float maxX = -100;
    bool crossedWall = false;
    env.RunUntil(
        [&] {
            const Vector3 p = a.transform().position();
            maxX = std::max(maxX, p.x);
            if (std::fabs(p.z) < 0.5f && p.x < 5.3f) crossedWall = true;
            return !a.pathPending() && a.remainingDistance() < 0.05f;
        },
        30.f);
    EXPECT_LT(glm::length(a.transform().position() - Vector3(0, 0, 6)), 0.3f);
    EXPECT_GT(maxX, 5.4f) << "went round the end of the wall";
    EXPECT_FALSE(crossedWall);
    EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathComplete);
    // The object faces where it walked last (towards -x, back to the middle).
    EXPECT_LT(a.transform().forward().x, 0.f);
}

// Units chasing others ask for a new destination every step; a long way
// round a wall must still be planned and walked by every one of them.
TEST(NavMesh, ChasedTargetsThatMoveEveryStepAreReachedRoundAWall) {
    NavEnv env;
    env.Block("field", {0, -0.5f, 0}, {100, 1, 100}, kGround);
    env.Block("wall", {-10, 1.5f, 0}, {80, 3, 1}, kWall);  // x from -50 to 30
    ASSERT_TRUE(env.surface->BuildNavMesh()) << env.surface->lastError();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 10; ++i) {
        agents.push_back(&env.Agent("unit" + std::to_string(i), {-40.f + 1.5f * i, 0, -6}));
        agents.back()->SetSpeed(8.f);
    }
    int step = 0;
    const auto target = [&](int i) { return Vector3(-40.f + 1.5f * i + 0.5f * std::sin(step * 0.7f), 0, 8); };
    int arrived = 0;
    env.RunUntil(
        [&] {
            ++step;
            arrived = 0;
            for (int i = 0; i < 10; ++i) {
                agents[i]->SetDestination(target(i));
                if (glm::length(agents[i]->transform().position() - target(i)) < 1.5f) ++arrived;
            }
            return arrived == 10;
        },
        40.f);
    EXPECT_EQ(arrived, 10) << "round the end of the wall, 70 m from the start";
}

// The mesh's triangles by their centres, in an order of their own: tiles
// swapped in place come back in other slots.
std::vector<std::array<float, 3>> Centres(const NavMeshTriangulation& t) {
    std::vector<std::array<float, 3>> out;
    for (std::size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        const Vector3 c = (t.vertices[t.indices[i]] + t.vertices[t.indices[i + 1]] + t.vertices[t.indices[i + 2]]) / 3.f;
        out.push_back({c.x, c.y, c.z});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A castle placed at run time: only the tiles under it are built again, the
// walking agent keeps its place and goes round, and taking it away brings
// back the tiles baked before.
TEST(NavMesh, APlacedCastleRebuildsOnlyTheTilesItTouches) {
    NavEnv env;
    env.Block("field", {0, -0.5f, 0}, {60, 1, 60}, kGround);
    ASSERT_TRUE(env.surface->BuildNavMesh());
    const int tiles = env.surface->lastTilesBuilt();
    NavMeshPath path;
    ASSERT_TRUE(env.nav->CalculatePath({0, 0, -6}, {0, 0, 6}, path));
    EXPECT_NEAR(path.Length(), 12.f, 0.2f) << "straight, over tile edges";
    const NavMeshTriangulation before = env.nav->CalculateTriangulation();

    NavMeshAgent& walker = env.Agent("walker", {2, 0, -6});
    walker.SetDestination({2, 0, 6});
    env.Frames(30);
    const Vector3 mid = walker.transform().position();
    EXPECT_GT(mid.z, -5.f) << "walking straight";

    env.Block("castle", {0, 1.5f, 0}, {16, 3, 1}, kWall);  // x from -8 to 8
    ASSERT_TRUE(env.surface->BuildNavMesh());
    // The tiles whose square, widened by the border Recast reads round a tile
    // (the agent's radius and three cells), meets the castle's footprint.
    const float tw = env.surface->tileWorldSize(), border = (std::ceil(0.5f / 0.2f) + 3) * 0.2f;
    const auto span = [&](float lo, float hi) {
        return int(std::floor((hi + border) / tw) - std::floor((lo - border) / tw)) + 1;
    };
    const int touched = span(-8.f, 8.f) * span(-0.5f, 0.5f);
    EXPECT_EQ(env.surface->lastTilesBuilt(), touched);
    EXPECT_EQ(env.surface->lastTilesKept(), tiles - touched);
    EXPECT_LT(touched * 4, tiles);

    ASSERT_TRUE(env.nav->CalculatePath({0, 0, -6}, {0, 0, 6}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.Length(), 2 * std::sqrt(8.5f * 8.5f + 36.f) - 0.5f);
    for (const Vector3& c : path.corners) EXPECT_TRUE(std::fabs(c.x) > 8.f || std::fabs(c.z) > 0.5f);
    // The walking agent kept its place and its destination, and now goes round.
    EXPECT_TRUE(walker.isOnNavMesh());
    EXPECT_LT(glm::length(walker.transform().position() - mid), 0.2f);
    float maxX = 0;
    env.RunUntil(
        [&] {
            maxX = std::max(maxX, std::fabs(walker.transform().position().x));
            return walker.remainingDistance() < 0.05f;
        },
        30.f);
    EXPECT_GT(maxX, 8.4f);
    EXPECT_LT(glm::length(walker.transform().position() - Vector3(2, 0, 6)), 0.3f);

    const NavMeshTriangulation after = env.nav->CalculateTriangulation();
    ASSERT_FALSE(after.indices.empty());
    EXPECT_EQ(after.areas.size() * 3, after.indices.size());
    for (int i : after.indices) ASSERT_LT(i, (int)after.vertices.size());
    // No triangle lies inside the castle's footprint.
    for (const auto& c : Centres(after)) EXPECT_FALSE(std::fabs(c[0]) < 7.5f && std::fabs(c[2]) < 0.4f) << c[0];

    // The castle gone, the mesh is the first one again: its tiles baked before.
    env.scene().Destroy(*env.scene().Find("castle"));
    env.Frames(1);
    ASSERT_TRUE(env.surface->BuildNavMesh());
    EXPECT_TRUE(env.surface->lastBuildReused());
    EXPECT_EQ(env.surface->lastTilesCopied(), touched);
    EXPECT_EQ(Centres(env.nav->CalculateTriangulation()), Centres(before));
    ASSERT_TRUE(env.nav->CalculatePath({0, 0, -6}, {0, 0, 6}, path));
    EXPECT_NEAR(path.Length(), 12.f, 0.2f);
}

// Tiles kept in their file are taken by the next run; a damaged end of the
// file costs only the tiles after it, and a file that cannot be written is
// said once while the game goes on.
TEST(NavMesh, BakedTilesOutlastTheRunInTheirFile) {
    const std::string dir = ::testing::TempDir() + "/nav_tiles_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/walkable.cache";
    std::filesystem::remove(file);
    const auto run = [&](const std::string& path, NavMeshPath& p) {
        NavEnv env;
        env.Block("wall", {-5, 1.5f, 0}, {20, 3, 1}, kWall);
        env.nav->SetBakedTilesFile(path);
        EXPECT_TRUE(env.surface->BuildNavMesh()) << env.surface->lastError();
        EXPECT_TRUE(env.nav->CalculatePath({0, 0, -6}, {0, 0, 6}, p));
        return std::array<int, 2>{env.surface->lastTilesBuilt(), env.surface->lastTilesCopied()};
    };
    NavMeshPath first, again;
    const auto baked = run(file, first);
    ASSERT_GT(baked[0], 1);
    EXPECT_EQ(run(file, again), (std::array<int, 2>{0, baked[0]})) << "every tile from the file";
    EXPECT_EQ(again.corners, first.corners);

    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 7);  // a run stopped mid-write
    {
        LogCapture log;
        const auto damaged = run(file, again);
        EXPECT_EQ(damaged[0], 1) << "only the torn last tile is baked again";
        EXPECT_TRUE(log.Contains(file + ": walkable surface cache damaged at byte")) << log.lines().size();
        EXPECT_EQ(again.corners, first.corners);
    }
    EXPECT_EQ(run(file, again), (std::array<int, 2>{0, baked[0]})) << "and appended where the sound part ends";
    {
        LogCapture log;
        const std::string unwritable = dir + "/no-such-folder/walkable.cache";
        EXPECT_EQ(run(unwritable, again)[0], baked[0]);
        EXPECT_EQ(log.Count(unwritable + ": cannot write the walkable surface cache"), 1);
    }
    std::filesystem::remove_all(dir);
}

TEST(NavMesh, CrossingAgentsAvoidEachOtherOnlyWithAvoidance) {
    for (bool avoid : {true, false}) {
        NavEnv env;
        ASSERT_TRUE(env.surface->BuildNavMesh());
        NavMeshAgent& a = env.Agent("a", {-6, 0, 0});
        NavMeshAgent& b = env.Agent("b", {6, 0, 0.05f});
        for (NavMeshAgent* x : {&a, &b})
            x->SetObstacleAvoidanceType(avoid ? ObstacleAvoidanceType::HighQualityObstacleAvoidance
                                              : ObstacleAvoidanceType::NoObstacleAvoidance);
        a.SetDestination({6, 0, 0});
        b.SetDestination({-6, 0, 0.05f});
        float closest = 100;
        env.RunUntil(
            [&] {
                closest = std::min(closest, glm::length(a.transform().position() - b.transform().position()));
                return a.remainingDistance() < 0.05f && b.remainingDistance() < 0.05f;
            },
            20.f);
        if (avoid) {
            EXPECT_GT(closest, 0.8f) << "radii 0.5 each";
            EXPECT_LT(glm::length(a.transform().position() - Vector3(6, 0, 0)), 0.3f);
            EXPECT_LT(glm::length(b.transform().position() - Vector3(-6, 0, 0.05f)), 0.3f);
        } else {
            EXPECT_LT(closest, 0.3f) << "walk through each other";
        }
    }
}

TEST(NavMesh, DisabledAgentStaysPutAndLeavesTheCrowd) {
    NavEnv env;
    ASSERT_TRUE(env.surface->BuildNavMesh());
    NavMeshAgent& a = env.Agent("a", {-6, 0, 0});
    NavMeshAgent& other = env.Agent("other", {0, 0, 0});
    a.SetDestination({6, 0, 0});
    env.Frames(40);
    EXPECT_EQ(env.nav->agentCount(), 2);
    a.SetEnabled(false);
    const Vector3 p = a.transform().position();
    EXPECT_GT(p.x, -5.f);
    other.SetDestination({-6, 0, 0});  // walks through where a stands: a is no longer an obstacle
    env.Frames(120);
    EXPECT_EQ(a.transform().position(), p);
    EXPECT_EQ(env.nav->agentCount(), 1);
    EXPECT_FALSE(a.isOnNavMesh());
    // Deactivating the object does the same.
    other.gameObject().SetActive(false);
    EXPECT_EQ(env.nav->agentCount(), 0);
}

TEST(NavMesh, LargestAccelerationReachesFullSpeedAtOnce) {
    NavEnv env;
    ASSERT_TRUE(env.surface->BuildNavMesh());
    NavMeshAgent& fast = env.Agent("fast", {-6, 0, 0});
    NavMeshAgent& slow = env.Agent("slow", {-6, 0, 5});
    fast.SetAcceleration(FLT_MAX);
    slow.SetAcceleration(1.f);
    fast.SetDestination({6, 0, 0});
    slow.SetDestination({6, 0, 5});
    env.RunUntil([&] { return glm::length(fast.velocity()) > 0.f; }, 1.f);
    EXPECT_GT(glm::length(fast.velocity()), 0.95f * fast.speed());
    EXPECT_LT(glm::length(slow.velocity()), 0.1f);
    env.Frames(10);
    EXPECT_TRUE(std::isfinite(fast.transform().position().x));
}

TEST(NavMesh, StoppingDistanceWarpSampleAndPartialPaths) {
    NavEnv env;
    // A closed pen: nothing outside reaches its inside.
    env.Block("n", {8, 1.5f, 11}, {7, 3, 1}, kWall);
    env.Block("s", {8, 1.5f, 5}, {7, 3, 1}, kWall);
    env.Block("e", {11, 1.5f, 8}, {1, 3, 7}, kWall);
    env.Block("w", {5, 1.5f, 8}, {1, 3, 7}, kWall);
    ASSERT_TRUE(env.surface->BuildNavMesh());

    NavMeshHit hit;
    ASSERT_TRUE(env.nav->SamplePosition({1, 1.5f, 1}, hit, 2.f));
    EXPECT_NEAR(hit.position.y, 0.f, 0.15f);
    EXPECT_NEAR(hit.position.x, 1.f, 0.01f);
    EXPECT_FALSE(env.nav->SamplePosition({1, 10, 1}, hit, 2.f)) << "too far above";
    EXPECT_FALSE(env.nav->SamplePosition({40, 0, 40}, hit, 2.f)) << "off the field";

    NavMeshAgent& a = env.Agent("a", {-8, 0, -8});
    a.SetStoppingDistance(2.f);
    a.SetDestination({2, 0, -8});
    env.Frames(2);
    env.RunUntil([&] { return !a.pathPending() && glm::length(a.velocity()) < 0.01f; }, 10.f);
    EXPECT_NEAR(a.transform().position().x, 0.f, 0.15f) << "stopped two short";
    EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathComplete);

    EXPECT_TRUE(a.Warp({-3, 2, 3}));
    EXPECT_NEAR(a.transform().position().y, 0.f, 0.15f);
    EXPECT_NEAR(a.transform().position().x, -3.f, 0.01f);
    EXPECT_FALSE(a.hasPath());

    a.SetStoppingDistance(0.f);
    EXPECT_TRUE(a.SetDestination({8, 0, 8}));  // inside the pen
    env.Frames(10);
    EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_FALSE(a.SetDestination({100, 0, 100})) << "no mesh there";
}

TEST(NavMesh, RegisteredSourcesAddWalkableAreasOfTheirOwn) {
    NavEnv env;
    // A bridge deck beyond the field's east edge, from another module, as area 2.
    NavMeshBuildSource deck;
    deck.vertices = {{15, 0, -3}, {25, 0, -3}, {25, 0, 3}, {15, 0, 3}};
    deck.indices = {0, 1, 2, 0, 2, 3};
    deck.area = 2;
    env.surface->AddSource(deck);
    ASSERT_TRUE(env.surface->BuildNavMesh()) << env.surface->lastError();
    NavMeshHit hit;
    ASSERT_TRUE(env.nav->SamplePosition({20, 0, 0}, hit, 1.f));
    EXPECT_EQ(hit.area, 2);
    ASSERT_TRUE(env.nav->SamplePosition({0, 0, 0}, hit, 1.f));
    EXPECT_EQ(hit.area, 0);
    const NavMeshTriangulation t = env.nav->CalculateTriangulation();
    EXPECT_NE(std::find(t.areas.begin(), t.areas.end(), 2), t.areas.end());
    EXPECT_NE(std::find(t.areas.begin(), t.areas.end(), 0), t.areas.end());
    NavMeshPath path;
    ASSERT_TRUE(env.nav->CalculatePath({0, 0, 0}, {22, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << "the deck joins the field";
    // Bad settings are refused with a reason, and nothing is built from no geometry.
    env.surface->agentSlope = 95.f;
    EXPECT_FALSE(env.surface->BuildNavMesh());
    EXPECT_NE(env.surface->lastError().find("slope"), std::string::npos);
    env.surface->agentSlope = 45.f;
    env.surface->layerMask = 1u << 20;
    env.surface->ClearSources();
    EXPECT_FALSE(env.surface->BuildNavMesh());
    EXPECT_TRUE(env.nav->hasNavMesh()) << "the previous mesh stays";
}

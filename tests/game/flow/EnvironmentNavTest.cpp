/*
 * Checks the walkable surface that an environment builds when it spawns, and the rebuild asked for
 * through EnvironmentController::BuildNavMesh. Physics and navigation are added to the engine
 * before the scene starts, so both are there when the environment arrives. Two switches on the
 * controller steer a rebuild: one allows the bake, the other shows the result as a scene object
 * named NavMeshView.
 */
#include <gtest/gtest.h>

#include "game/ContentTestEnv.h"
#include "game/flow/AddressableController.h"
#include "game/flow/EnvironmentController.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshFilter.h"

// Every authored environment bakes a walkable surface when it spawns; a
// rebuild asked at run time builds it again and can be shown.
TEST(EnvironmentNav, EachEnvironmentBakesItsSurfaceAndRebuildsAndShowsOnRequest) {
    for (int index : {0, 3}) {
        SCOPED_TRACE(index);
        ContentTestEnv env;
        env.engine.AddSystem(std::make_unique<PhysicsWorld>());
        auto& nav = env.engine.AddSystem(std::make_unique<NavMeshSystem>());
        // Stored before Start, because the spawn picks the environment from this saved index.
        Prefs::SetInt(EnvironmentController::KEY_ENVIRONMENT, index);
        int loaded = 0;
        EventSubscription s(AddressableController::OnEnvironmentIsLoaded, [&] { ++loaded; });
        env.Start();
        ASSERT_TRUE(env.FramesUntil([&] { return loaded > 0; }));
        env.Frames(2);  // the surface builds before its first frame
        ASSERT_TRUE(nav.hasNavMesh());
        NavMeshHit hit;
        EXPECT_TRUE(nav.SamplePosition({0.f, 0.f, 0.f}, hit, 1.f)) << "the battlefield's middle is walkable";
        EXPECT_TRUE(nav.SamplePosition({0.f, 0.f, 30.f}, hit, 1.f)) << "and so is the enemy's side";

        EnvironmentController* ec = env.registry().environmentController();
        // The list has one entry for each triangle, so its size can be compared with the triangle
        // count of the view's mesh.
        const size_t before = nav.CalculateTriangulation().areas.size();
        ec->m_IsToRuntimeNavMeshBaked = true;
        ec->m_IsToVisualizeNavMesh = true;
        ec->BuildNavMesh();
        EXPECT_EQ(nav.CalculateTriangulation().areas.size(), before) << "nothing changed, same surface";
        GameObject* view = env.scene().Find("NavMeshView");
        ASSERT_NE(view, nullptr);
        auto* filter = view->GetComponent<MeshFilter>();
        ASSERT_TRUE(filter && filter->mesh);
        // The shown mesh must have as many triangles as the surface itself.
        EXPECT_EQ(filter->mesh->triangleCount(), before);
    }
}

// Showing is switched on while baking is off, so the absence of the view object proves that the
// bake switch alone stops the whole call.
TEST(EnvironmentNav, RebuildIsSkippedUnlessAuthoredToBake) {
    ContentTestEnv env;
    auto& nav = env.engine.AddSystem(std::make_unique<NavMeshSystem>());
    env.engine.AddSystem(std::make_unique<PhysicsWorld>());
    env.Start();
    EnvironmentController* ec = env.registry().environmentController();
    ec->m_IsToRuntimeNavMeshBaked = false;  // the authored content bakes for its castle levels
    ec->m_IsToVisualizeNavMesh = true;
    ec->BuildNavMesh();
    EXPECT_EQ(env.scene().Find("NavMeshView"), nullptr);
    (void)nav;
}

/*
 * Covers the renderer without GL, colour gradients, particle systems, trails and the built-in
 * meshes. Tests that need a scene create an environment with no GL context and advance it with
 * Frame, at 1/60 s each, so durations are checked by counting frames. Particles and trails are
 * judged by their counts and state, not by drawn pixels. Gradients and meshes are plain data and
 * are tested with no environment.
 */
#include <gtest/gtest.h>

#include "RenderTestEnv.h"
#include "platform/render/Gradient.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

TEST(NullRenderer, RunsFramesAndKeepsTexturesWithoutGL) {
    RenderEnv env(nullptr);
    EXPECT_FALSE(env.render->hasGL());
    Camera& cam = env.AddCamera({0, 0, -10}, {0, 0, 0});
    env.AddShape(PrimitiveType::Box, {0, 0, 0}, Color(1, 0, 0, 1));
    env.Frame();
    env.Frame();
    // There is no screen image to read back without GL, yet the camera below still projects with
    // the screen's size.
    EXPECT_TRUE(env.render->ReadPixels().empty());
    EXPECT_EQ(env.render->lastFrameStats().drawCalls, 0);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 0}).x, 270.f, 1e-3f);

    // Eight bytes are two pixels of four channels. The 1 by 2 texture uses them all and the 1 by 1
    // texture only the first four.
    const std::uint8_t px[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    const TextureId a = env.render->CreateTexture(1, 2, px);
    const TextureId b = env.render->CreateTexture(1, 1, px);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    env.render->DestroyTexture(a);

    env.render->SetScreenSize(1080, 1920);
    // The camera follows the new screen size without being told.
    EXPECT_EQ(cam.pixelWidth(), 1080);
    auto rt = env.render->CreateRenderTexture(4, 4);
    ASSERT_TRUE(rt);
    EXPECT_NE(rt->textureId(), 0u);
    rt->Clear(Color(1, 0, 0, 1));
    // Unlike the screen, a render texture can be read back here, so the clear colour has to be
    // kept in memory.
    const PixelImage img = env.render->ReadPixels(rt.get());
    ASSERT_EQ(img.width, 4);
    EXPECT_EQ(img.At(3, 3)[0], 255);
    // A zero dimension gives a null result, which callers have to check for.
    EXPECT_EQ(env.render->CreateRenderTexture(0, 4), nullptr);
}

TEST(Gradient, BlendsColourAndAlphaKeys) {
    Gradient g;
    // The colour keys are passed out of time order, as 0, 1 and 0.5, and must still blend with
    // their neighbours in time. At 0.25 the colour is therefore halfway from red to green.
    g.SetKeys({{Color(1, 0, 0, 1), 0.f}, {Color(0, 0, 1, 1), 1.f}, {Color(0, 1, 0, 1), 0.5f}}, {{1.f, 0.f}, {0.f, 1.f}});
    EXPECT_TRUE(Near(g.Evaluate(0.f), Color(1, 0, 0, 1)));
    EXPECT_TRUE(Near(g.Evaluate(0.25f), Color(0.5f, 0.5f, 0, 1)));
    EXPECT_TRUE(Near(g.Evaluate(0.5f), Color(0, 1, 0, 1)));
    // Times past the last key hold its value.
    EXPECT_TRUE(Near(g.Evaluate(2.f), Color(0, 0, 1, 1)));
    EXPECT_NEAR(g.Evaluate(0.75f).a, 0.25f, 1e-5f);
    EXPECT_NEAR(Gradient(Color(1, 1, 1, 1), Color(1, 1, 1, 0)).Evaluate(0.5f).a, 0.5f, 1e-5f);
}

TEST(ParticleSystem, BurstLivesItsLifetimeThenStopsOnce) {
    RenderEnv env(nullptr);
    GameObject& go = env.scene().CreateGameObject("Blast");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();  // plays on awake
    ps.looping = false;
    ps.duration = 0.5f;
    ps.rateOverTime = 0.f;
    // Each burst is a time and a count. With the rate at zero these are the only particles, so the
    // counts below are exact.
    ps.bursts = {{0.f, 30}, {0.25f, 10}};
    ps.startLifetime = 1.f;
    ps.gravityModifier = 1.f;
    ps.useColorOverLifetime = true;
    ps.colorOverLifetime = Gradient(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    int stops = 0;
    ps.stopped.Add([&] { ++stops; });
    ps.Play();  // already playing: no restart
    env.Frame();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 30);
    for (int i = 0; i < 30; ++i) env.Frame();  // past the 0.5 s cycle
    // After 31 frames, about 0.52 s, both bursts have fired and none of their particles has
    // reached its 1 s lifetime.
    EXPECT_EQ(ps.particleCount(), 40);
    EXPECT_FALSE(ps.isEmitting());
    // Falling and fading.
    EXPECT_LT(ps.particles()[0].velocity.y, 0.f);
    EXPECT_LT(ps.ParticleColor(ps.particles()[0]).a, 0.7f);
    for (int i = 0; i < 60; ++i) env.Frame();
    // At 91 frames, about 1.52 s, the second burst is gone as well, since its particles expire
    // near 1.25 s.
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(stops, 1);
    for (int i = 0; i < 10; ++i) env.Frame();
    EXPECT_EQ(stops, 1);
}

TEST(ParticleSystem, StopActionsAndClearingStop) {
    RenderEnv env(nullptr);
    GameObject& go = env.scene().CreateGameObject("Dust");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    ps.rateOverTime = 60.f;
    ps.stopAction = ParticleSystem::StopAction::Disable;
    int stops = 0;
    ps.stopped.Add([&] { ++stops; });
    // Half a second at 60 per second emits about 30 particles.
    for (int i = 0; i < 30; ++i) env.Frame();
    EXPECT_GT(ps.particleCount(), 20);
    EXPECT_LE(ps.particleCount(), 61);  // a looping rate: about rate x lifetime alive
    ps.Stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
    // No frame runs after the stop, so the clearing, the event and the disabling must all happen
    // within the call.
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(go.activeSelf());
}

TEST(TrailRenderer, KeepsPointsForItsTimeInGameTime) {
    RenderEnv env(nullptr);
    GameObject& go = env.scene().CreateGameObject("Arrow");
    TrailRenderer& trail = go.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.1f;
    // Moving a full unit per frame is well over the minimum distance, so each frame adds a point.
    for (int i = 0; i < 20; ++i) {
        go.transform().SetPosition({0, 0, static_cast<float>(i)});
        env.Frame();
    }
    // 1/60 s frames: half a second is 30 frames, so all 20 remain.
    EXPECT_EQ(trail.positionCount(), 20);
    go.transform().SetPosition({0, 0, 19.05f});  // closer than minVertexDistance
    env.Frame();
    EXPECT_EQ(trail.positionCount(), 20);
    trail.emitting = false;
    // Forty frames are about 0.67 s, longer than the trail's 0.5 s, and with emission off no new
    // points replace those that expire.
    for (int i = 0; i < 40; ++i) env.Frame();
    EXPECT_EQ(trail.positionCount(), 0);
    trail.emitting = true;
    env.Frame();
    // The first point is laid down at once, although the object has not moved.
    EXPECT_EQ(trail.positionCount(), 1);
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST(Mesh, PrimitivesWindOutwardAndHaveBounds) {
    for (PrimitiveType t : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                            PrimitiveType::Cone, PrimitiveType::Plane, PrimitiveType::Quad, PrimitiveType::Tree,
                            PrimitiveType::Rock, PrimitiveType::Flag, PrimitiveType::TowerTop}) {
        SCOPED_TRACE(static_cast<int>(t));
        auto m = Mesh::Primitive(t);
        ASSERT_GT(m->triangleCount(), 0u);
        EXPECT_GT(m->boundsRadius(), 0.f);
        // Every face normal agrees with its vertex normals (outward winding).
        int disagree = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const auto& a = m->vertices[m->indices[i]];
            const auto& b = m->vertices[m->indices[i + 1]];
            const auto& c = m->vertices[m->indices[i + 2]];
            const Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
            // A triangle with no area has no usable normal, so it is skipped instead of being
            // counted either way.
            if (Vec3::SqrMagnitude(n) < 1e-12f) continue;
            if (glm::dot(n, a.normal + b.normal + c.normal) < 0.f) ++disagree;
        }
        EXPECT_EQ(disagree, 0);
    }
    // Repeated requests must return the same mesh, so a change made through one handle would show
    // in the others.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box));
    EXPECT_NEAR(Mesh::Primitive(PrimitiveType::Capsule)->boundsRadius(), 1.f, 1e-4f);
}

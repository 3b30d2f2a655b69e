/*
 * Checks the easing curves by direct calls, then runs tweens inside a small engine and compares
 * the variables they write with values worked out by hand. The fixture adds the tween system to
 * its own engine, so a tween moves when a test steps frames, and a frame here is 1/60 s unless a
 * test passes its own length. Most tests hand the tween a getter and a setter over a local
 * variable and read that local afterwards.
 */
#include <gtest/gtest.h>

#include "../core/CoreTestEnv.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"

namespace {
class Tweens : public ::testing::Test {
protected:
    // The initialiser calls into env, so env has to stay declared above tweens: members are built
    // in declaration order. The engine takes the system over and the fixture keeps a reference.
    Tweens() : tweens(env.engine.AddSystem(std::make_unique<TweenSystem>())) {}
    CoreTestEnv env;
    TweenSystem& tweens;
};

// The inner values follow from the usual formulas: out-quad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and
// out-expo at 0.1 is 1 - 2^-1 = 0.5. The rows at 0 and 1 pin the ends, where a tween must start
// and land.
TEST(Ease, CurvesHitTheirKnownValues) {
    struct Case {
        Ease e;
        float t, want;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},     {Ease::OutExpo, 0.1f, 0.5f},
        {Ease::OutExpo, 1.f, 1.f},      {Ease::OutBack, 0.f, 0.f},        {Ease::OutBack, 1.f, 1.f},
        {Ease::InOutBounce, 0.5f, 0.5f}, {Ease::InOutBounce, 1.f, 1.f},
    };
    for (auto& c : cases) EXPECT_NEAR(Evaluate(c.e, c.t), c.want, 1e-4f) << static_cast<int>(c.e) << " at " << c.t;
    // The curve rises above 1 between its ends, so a sweep is needed to see it; the end points
    // alone look like a plain ease.
    float peak = 0;
    for (float t = 0; t <= 1.f; t += 0.01f) peak = std::max(peak, Evaluate(Ease::OutBack, t));
    EXPECT_GT(peak, 1.05f) << "out-back overshoots";
}

TEST_F(Tweens, UnscaledFadeRunsAtTimeScaleZeroAndCompletesOnce) {
    float alpha = 0.f;
    int completions = 0;
    Time::SetTimeScale(0.f);
    // SetUpdate(true) takes this tween off scaled time. The second tween below leaves it out and
    // serves as the control.
    tweens.To([&] { return alpha; }, [&](float a) { alpha = a; }, 1.f, 0.6f)
        .SetEase(Ease::OutExpo)
        .SetUpdate(true)
        .OnComplete([&] { ++completions; });
    float scaled = 0.f;
    tweens.To([&] { return scaled; }, [&](float a) { scaled = a; }, 1.f, 0.6f);
    env.Frames(18);  // 0.3 s
    // Half of the 0.6 s has gone, and out-expo at 0.5 is 1 - 2^-5, about 0.97.
    EXPECT_GT(alpha, 0.9f) << "out-expo is past 90% at half time";
    EXPECT_LT(alpha, 1.f);
    // 78 frames make 1.3 s, more than twice the duration, so a second completion would show up in
    // the count.
    env.Frames(60);
    EXPECT_EQ(alpha, 1.f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(scaled, 0.f) << "a scaled tween does not move at time scale 0";
}

TEST_F(Tweens, DelayStartValueLoopsAndKillByTarget) {
    auto& go = env.scene().CreateGameObject("a");
    Transform& t = go.transform();
    tweens.Move(t, {10, 0, 0}, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
    t.SetPosition({2, 0, 0});  // moved before the delay ends: start value is taken then
    env.Frames(30);
    // The 0.5 s delay has just run out. The tolerance allows about one frame of travel: 8 units
    // per second is 0.13 per frame.
    EXPECT_NEAR(t.position().x, 2.f, 0.2f);
    env.Frames(30);
    // Half way from 2 to 10 is 6. Had the start been taken when the tween was made, x would be
    // near 5.
    EXPECT_NEAR(t.position().x, 6.f, 0.3f);
    // Move registers the transform as the tween's target, so its address finds the tween; the
    // result is the number killed.
    EXPECT_EQ(tweens.Kill(&t), 1);
    env.Frames(60);
    // A tween still alive would have reached 10 within this second.
    EXPECT_LT(t.position().x, 7.f);

    float v = 0.f;
    // Two yoyo loops of 0.5 s go up and then back: 1 after 30 frames, 0.5 after 45, and exactly 0
    // once the second loop ends.
    tweens.To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    env.Frames(30);
    EXPECT_NEAR(v, 1.f, 0.05f);
    env.Frames(15);
    EXPECT_NEAR(v, 0.5f, 0.05f);
    env.Frames(30);
    EXPECT_EQ(v, 0.f);
}

TEST_F(Tweens, TweenOfDestroyedObjectEndsSilentlyAndFixedTweensFollowSteps) {
    auto& go = env.scene().CreateGameObject("a");
    bool completed = false;
    tweens.Scale(go.transform(), 2.f, 1.f).OnComplete([&] { completed = true; });
    Destroy(go);
    env.Frames(90);
    EXPECT_FALSE(completed);
    // The tween must leave the active list too, not just skip its callback.
    EXPECT_EQ(tweens.activeCount(), 0u);

    float v = 0;
    tweens.To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.1f).SetEase(Ease::Linear).SetUpdate(TweenUpdate::Fixed);
    // Each step advances 0.02 of 0.1 s, a fifth of the way, so three give 0.6.
    for (int i = 0; i < 3; ++i) env.engine.Frame(0.02f);
    EXPECT_NEAR(v, 0.6f, 1e-4f) << "three fixed steps of 0.02 s";
}

TEST_F(Tweens, KillWithCompleteJumpsToEnd) {
    float v = 0;
    int done = 0;
    Tween tw = tweens.To([&] { return v; }, [&](float x) { v = x; }, 5.f, 10.f).OnComplete([&] { ++done; });
    // No frame runs in this test, so the jump to 5 and the callback happen inside the call. The
    // second call on the ended tween must do nothing.
    tw.Kill(true);
    tw.Kill(true);
    EXPECT_EQ(v, 5.f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tw.IsActive());
}
}  // namespace

namespace {
TEST_F(Tweens, SceneLoadEndsTweensExceptThoseLinkedToKeptObjects) {
    env.engine.sceneManager().Register(0, "GamePlay", [](Scene& s) { s.CreateGameObject("level"); });
    auto& kept = env.scene().CreateGameObject("kept");
    env.scene().DontDestroyOnLoad(kept);
    auto& gone = env.scene().CreateGameObject("gone");
    float a = 0, b = 0, c = 0;
    tweens.To([&] { return a; }, [&](float x) { a = x; }, 1.f, 1.f).SetLink(kept);
    tweens.To([&] { return b; }, [&](float x) { b = x; }, 1.f, 1.f).SetLink(gone);
    tweens.To([&] { return c; }, [&](float x) { c = x; }, 1.f, 1.f);
    env.engine.sceneManager().LoadScene(0);
    // 1.5 s outlasts the 1 s tweens. The exact zeros below mean that the other two ended before
    // writing any progress.
    env.Frames(90);
    EXPECT_EQ(a, 1.f) << "a fade on a kept object runs through the load";
    EXPECT_EQ(b, 0.f);
    EXPECT_EQ(c, 0.f) << "an unlinked tween may capture scene objects: it ends with the scene";
}
}  // namespace

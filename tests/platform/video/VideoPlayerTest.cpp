/*
 * Records a short clip whose colour tells which frame is showing, then plays it and compares the
 * frame number, the centre pixel and the end-of-clip event with the time elapsed. The stage must
 * outlive the recording only, since playback uses the finished clip. One test reads real pixels
 * through GL, while the others use the null renderer and check timing, the end of playback and the
 * handling of missing or unusable input.
 */
#include <gtest/gtest.h>

#include "RenderTestEnv.h"
#include "platform/core/Log.h"
#include "platform/video/VideoPlayer.h"

namespace {
// The index is the frame number, so a pixel read back identifies the frame that was drawn.
const Color kFrameColors[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1)};

// A 4-frame, 10 fps clip of a preview subject that changes colour each frame.
struct PreviewStage {
    explicit PreviewStage(RenderEnv& env) {
        GameObject& camGo = env.scene().CreateGameObject("PreviewCamera");
        camGo.transform().SetPosition({50, 0, -5});
        camera = &camGo.AddComponent<Camera>();
        camera->backgroundColor = Color(0, 0, 0, 0);
        // Bit 7 matches the subject's layer below, so this camera leaves out whatever else the
        // scene holds.
        camera->cullingMask = 1u << 7;
        camera->SetEnabled(false);  // only renders when recording
        subject = &env.AddShape(PrimitiveType::Box, {50, 0, 0}, Color(1, 1, 1, 1), false, {4, 4, 1});
        subject->SetLayer(7);
        MeshRenderer* r = subject->GetComponent<MeshRenderer>();
        // The callback gets the frame's time, not its number. Frame 2 comes as about 0.2 s, and
        // 0.2 * 10 rounds to index 2; plain truncation could drop to 1 when the product lands just
        // under a whole number.
        clip = VideoClip::Record(*env.render, *camera, 32, 32, 4, 10.f,
                                 [r](float t) { r->material().color = kFrameColors[static_cast<int>(std::lround(t * 10.f))]; }, "test");
    }
    Camera* camera;
    GameObject* subject;
    std::shared_ptr<VideoClip> clip;
};
}  // namespace

TEST(VideoPlayer, PlaysRecordedFramesIntoItsTextureAndLoops) {
    REQUIRE_GL();
    RenderEnv env(SharedTestWindow());
    env.AddCamera({0, 0, -10}, {0, 0, 0});
    PreviewStage stage(env);
    ASSERT_TRUE(stage.clip);
    ASSERT_EQ(stage.clip->frameCount(), 4);
    EXPECT_TRUE(Near(stage.clip->frames[2].ColorAt(16, 16), kFrameColors[2]));
    EXPECT_EQ(stage.camera->targetTexture, nullptr);  // restored

    GameObject& go = env.scene().CreateGameObject("VideoPlayer");
    VideoPlayer& player = go.AddComponent<VideoPlayer>();
    player.clip = stage.clip;
    player.targetTexture = env.render->CreateRenderTexture(32, 32);
    int loops = 0;
    player.loopPointReached.Add([&] { ++loops; });
    // Frame 0 must reach the texture within this call, because the first pixel check runs before
    // any engine frame.
    player.Play();
    auto shown = [&] { return env.render->ReadPixels(player.targetTexture.get()).ColorAt(16, 16); };
    EXPECT_TRUE(Near(shown(), kFrameColors[0]));
    for (int i = 0; i < 7; ++i) env.Frame();  // 0.117 s at 10 fps: frame 1
    EXPECT_EQ(player.frame(), 1);
    EXPECT_TRUE(Near(shown(), kFrameColors[1]));
    // Game speed does not change the video's pace.
    Time::SetTimeScale(3.f);
    // 25 frames in all are 0.417 s, just past the 0.4 s clip, hence one loop. Had the time scale
    // counted, these 18 frames would last 0.9 s and the total of 1.017 s would give two loops.
    for (int i = 0; i < 18; ++i) env.Frame();  // 0.417 s: looped to frame 0
    Time::SetTimeScale(1.f);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(player.frame(), 0);
    EXPECT_TRUE(Near(shown(), kFrameColors[0]));
    EXPECT_TRUE(player.isPlaying());

    player.Stop();
    player.Clear();
    EXPECT_FALSE(player.isPlaying());
    const PixelImage cleared = env.render->ReadPixels(player.targetTexture.get());
    EXPECT_EQ(cleared.At(16, 16)[3], 0);
    // Ten frames are 0.167 s, longer than one video frame, so a player still running would have
    // drawn over the cleared texture.
    for (int i = 0; i < 10; ++i) env.Frame();
    EXPECT_EQ(env.render->ReadPixels(player.targetTexture.get()).At(16, 16)[3], 0);
}

TEST(VideoPlayer, WithoutLoopingStopsAtTheEnd) {
    RenderEnv env(nullptr);  // the null renderer: timing still runs
    PreviewStage stage(env);
    ASSERT_TRUE(stage.clip);
    EXPECT_EQ(stage.clip->frameCount(), 4);
    GameObject& go = env.scene().CreateGameObject("VideoPlayer");
    VideoPlayer& player = go.AddComponent<VideoPlayer>();
    player.clip = stage.clip;
    player.isLooping = false;
    int ends = 0;
    player.loopPointReached.Add([&] { ++ends; });
    player.Play();
    // 20 frames are 0.333 s, inside the last frame's span of 0.3 to 0.4 s. The ten after that
    // reach 0.5 s, past the end, where the event fires once even without looping.
    for (int i = 0; i < 20; ++i) env.Frame();
    EXPECT_EQ(player.frame(), 3);
    EXPECT_TRUE(player.isPlaying());
    for (int i = 0; i < 10; ++i) env.Frame();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(ends, 1);
}

TEST(VideoPlayer, NothingToPlayIsAWarningNotACrash) {
    RenderEnv env(nullptr);
    GameObject& go = env.scene().CreateGameObject("ShopVideo");
    VideoPlayer& player = go.AddComponent<VideoPlayer>();
    // Created before Play so that it catches the warning, which has to name the object.
    LogCapture log;
    player.Play();
    player.Clear();
    env.Frame();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(log.Contains("ShopVideo"));
    Camera& cam = env.scene().CreateGameObject("PreviewCamera").AddComponent<Camera>();
    // A zero width and a null callback must yield no clip.
    EXPECT_EQ(VideoClip::Record(*env.render, cam, 0, 8, 4, 10.f, nullptr), nullptr);
}

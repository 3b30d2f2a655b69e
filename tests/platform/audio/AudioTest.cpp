/*
 * Checks the sound system by the samples it mixes, its voice count and what the sources report.
 * AudioFixture adds an AudioSystem to a fresh engine, and the tests move time on with env.Frames
 * or pull samples with Mix. Clips of one constant value let a mixed sample be worked out by hand.
 * The last two tests build their own AudioSystem with default options.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/core/CoreTestEnv.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
struct AudioFixture : ::testing::Test {
    CoreTestEnv env;
    // Initialised from env.engine, so it must stay declared after env; the engine owns the system.
    AudioSystem& audio = env.engine.AddSystem(std::make_unique<AudioSystem>(AudioSystem::Options{false}));
};

AudioClipPtr Constant(float seconds, float value = 0.5f) {
    return std::make_shared<AudioClip>(
        "c", std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate), value));
}
}  // namespace

TEST_F(AudioFixture, DefaultLibraryHasEveryEffectAudibleAndBounded) {
    for (const char* name :
         {"hit", "arrow_shot", "arrow_hit", "glass_break", "button", "win", "lose", "coin", "celebrate", "point"}) {
        SCOPED_TRACE(name);
        AudioClipPtr c = audio.clips().Get(name);
        ASSERT_TRUE(c);
        EXPECT_GT(c->length(), 0.05f);
        EXPECT_LT(c->length(), 1.5f);
        float peak = 0.f;
        for (float s : c->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.f);
    }
    LogCapture log;
    EXPECT_FALSE(audio.clips().Get("nope"));
    EXPECT_TRUE(log.Contains("nope"));
}

TEST_F(AudioFixture, NullDeviceAdvancesVoicesWithFrameTimeAndPitch) {
    GameObject& go = env.scene().CreateGameObject("s");
    auto& src = go.AddComponent<AudioSource>();
    src.clip = Constant(0.5f);
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    env.Frames(27);  // 0.45 s
    EXPECT_TRUE(src.isPlaying());
    // 31 frames in all are about 0.517 s, past the end of the 0.5 s clip.
    env.Frames(4);
    EXPECT_FALSE(src.isPlaying());

    src.SetPitch(2.f);  // twice as fast: 0.25 s
    src.Play();
    // 14 frames are 0.233 s, just short of 0.25 s; the two after them reach 0.267 s.
    env.Frames(14);
    EXPECT_TRUE(src.isPlaying());
    env.Frames(2);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioFixture, LoopStopAndDisable) {
    GameObject& go = env.scene().CreateGameObject("s");
    auto& src = go.AddComponent<AudioSource>();
    src.clip = Constant(0.1f);
    src.SetLoop(true);
    src.Play();
    // One second is ten times the clip's length, so only looping can keep it playing.
    env.Frames(60);
    EXPECT_TRUE(src.isPlaying());
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
    src.Play();
    src.PlayOneShot(Constant(0.3f));
    EXPECT_EQ(audio.activeVoiceCount(), 2);
    go.SetActive(false);
    EXPECT_EQ(audio.activeVoiceCount(), 0);
}

TEST_F(AudioFixture, MixSumsVoicesWithVolumeAndEndsThem) {
    audio.Play(Constant(0.001f, 0.5f), 0.5f, 1.f, false);  // 44 samples
    audio.Play(Constant(1.f, 0.2f), 1.f, 1.f, false);
    std::vector<float> out(100, 0.f);
    audio.Mix(out.data(), 100);
    // Both voices sound at the start: 0.5 * 0.5 + 0.2 = 0.45. By sample 99 the short one has run
    // out.
    EXPECT_NEAR(out[0], 0.25f + 0.2f, 1e-5f);
    EXPECT_NEAR(out[99], 0.2f, 1e-5f);
    EXPECT_EQ(audio.activeVoiceCount(), 1);
    audio.SetMasterVolume(0.5f);
    // Cleared so that the next check sees this mix alone: 0.2 * 0.5 master volume = 0.1.
    std::fill(out.begin(), out.end(), 0.f);
    audio.Mix(out.data(), 10);
    EXPECT_NEAR(out[0], 0.1f, 1e-5f);
}

TEST_F(AudioFixture, SourceWithoutClipOrSystemIsSilent) {
    GameObject& go = env.scene().CreateGameObject("s");
    auto& src = go.AddComponent<AudioSource>();
    src.Play();
    EXPECT_FALSE(src.isPlaying());
    // A second engine that was given no AudioSystem, so the source has nothing to play on.
    Engine bare;
    GameObject& lone = bare.scene().CreateGameObject("lone");
    auto& s2 = lone.AddComponent<AudioSource>();
    s2.clip = Constant(1.f);
    s2.Play();
    EXPECT_FALSE(s2.isPlaying());
}

TEST(AudioDevice, OpensOnTheDummyDriverOrFallsBackQuietly) {
    CoreTestEnv env;
    AudioSystem audio;  // tests run with SDL_AUDIODRIVER=dummy
    auto id = audio.Play(audio.clips().Get("button"), 1.f, 1.f, true);
    EXPECT_TRUE(audio.IsPlaying(id));
    audio.Stop(id);
    EXPECT_FALSE(audio.IsPlaying(id));
}

// A machine without a sound card: one warning line and the null device, not
// the audio library's screen of errors on stderr.
TEST(AudioDevice, NoSoundCardIsOneWarningLine) {
    CoreTestEnv env;
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    LogCapture log;
    testing::internal::CaptureStderr();
    bool device = false;
    {
        // The block destroys the system before the capture is read, so output from its shutdown
        // counts too.
        AudioSystem audio;
        device = audio.hasDevice();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // Restored before the skip below, which returns from the test and would leave later tests on
    // the alsa driver.
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
    if (device) GTEST_SKIP() << "this machine has a sound card";
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    EXPECT_EQ(log.Count("audio: no audio"), 1);
}

/*
 * Checks that game moments produce the right sounds and haptics, and that the two switches silence
 * them and are remembered. Feedback subscribes to both managers and writes their events into one
 * log, and Take hands back what has arrived since the previous call, so a test can tie feedback to
 * a single action. The switches are read from the store while the session loads, so stored values
 * must be set before LoadToMenu. In the store 1 means off, and 0 or no value means on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "SessionTestEnv.h"
#include "game/combat/PlayerView.h"
#include "game/services/Sound.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace {
// Every sound and haptic, as "sound:<kind>" and "haptic:<kind>".
struct Feedback {
    std::vector<std::string> log;
    std::vector<std::string> clips;
    std::vector<std::string> sources;
    EventSubscription sounds{SoundManager::OnPlayed, [this](const SoundManager::Played& p) {
                                 log.push_back("sound:" + p.kind);
                                 clips.push_back(p.clip);
                                 sources.push_back(p.source);
                             }};
    EventSubscription haptics{VibrationManager::OnHaptic, [this](VibrationManager::Haptic h) {
                                  log.push_back("haptic:" + std::string(HapticTypeName(h)));
                              }};
    // What came since the last call.
    std::vector<std::string> Take() {
        // The log is never cleared; m_seen marks how much has been handed out, so each call
        // returns only the newer tail. clips and sources are not affected and keep everything.
        std::vector<std::string> out(log.begin() + static_cast<long>(m_seen), log.end());
        m_seen = log.size();
        return out;
    }
    size_t m_seen = 0;
};

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
}  // namespace

TEST(SoundAndHaptics, EveryMomentOfAWinAndADefeatSoundsAndIsFeltUnlessSwitchedOff) {
    struct Moment {
        const char* what;
        std::vector<std::string> observed;
    };
    for (bool on : {true, false}) {
        for (bool win : {true, false}) {
            SCOPED_TRACE(std::string(on ? "on" : "off") + (win ? " win" : " defeat"));
            SessionEnv env;
            // Set before the menu loads, since the managers read the switches when they are
            // created.
            if (!on) env.store.SetInt(SoundManager::KEY_SOUND, 1), env.store.SetInt(VibrationManager::KEY_VIBRATION, 1);
            Feedback fb;
            env.LoadToMenu();
            // Discards whatever loading produced, so the first moment holds the effects of "Play"
            // alone.
            fb.Take();
            std::vector<Moment> moments;
            env.Tap("Play");
            moments.push_back({"Play", fb.Take()});
            env.AddPlayerUnit({0.f, 0.f, -20.f});
            env.Frames(2);
            env.Tap("Go");
            moments.push_back({"Go", fb.Take()});
            ASSERT_FALSE(env.players().opponentPlayerViews.empty());
            // Kills one enemy directly, so this moment's feedback does not depend on how the fight
            // goes.
            env.players().opponentPlayerViews.front()->Dead();
            moments.push_back({"enemy dies", fb.Take()});
            env.EndBattle(win);
            moments.push_back({"result", fb.Take()});
            env.Tap(win ? "Next" : "Retry");
            env.Seconds(win ? 6.f : 0.5f);  // the coins fly to the counter
            moments.push_back({"leave", fb.Take()});
            // Rows line up with moments by index, so a new moment needs a row in the same place.
            // Only presence is checked: order and extra feedback are ignored.
            const std::vector<std::vector<std::string>> expected = {
                {"sound:button", "haptic:light"},
                {"sound:button", "haptic:light"},
                {"sound:point", "haptic:light"},
                win ? std::vector<std::string>{"sound:win", "haptic:success"}
                    : std::vector<std::string>{"sound:lose", "haptic:failure"},
                win ? std::vector<std::string>{"sound:button", "haptic:light", "sound:coin"}
                    : std::vector<std::string>{"sound:button"},
            };
            for (size_t i = 0; i < moments.size(); ++i) {
                SCOPED_TRACE(moments[i].what);
                if (!on) {
                    // With both switches off nothing at all may come through, which is stricter
                    // than the check made when they are on.
                    EXPECT_TRUE(moments[i].observed.empty());
                    continue;
                }
                for (const std::string& e : expected[i]) EXPECT_TRUE(Has(moments[i].observed, e)) << e;
            }
            if (on && win)  // a light pulse as each coin of the burst lands
                EXPECT_GT(std::count(moments[4].observed.begin(), moments[4].observed.end(), "haptic:light"), 3);
        }
    }
}

TEST(SoundAndHaptics, RepeatedHitsVaryAndSoundOnTheHitUnitsOwnSource) {
    SessionEnv env;
    Feedback fb;
    env.LoadToMenu();
    GameObject& unit = env.scene().CreateGameObject("HitUnit");
    // All twelve play on one unit, so the variants must take turns even on a single source.
    for (int i = 0; i < 12; ++i) SoundManager::PlaySound(unit, SoundManager::Sfx::Hit);
    ASSERT_EQ(fb.clips.size(), 12u);
    const std::set<std::string> distinct(fb.clips.begin(), fb.clips.end());
    EXPECT_GE(distinct.size(), 3u) << "several variants in turn";
    // Neighbours must differ; a clip may come back later, so A, B, A would pass.
    for (size_t i = 1; i < fb.clips.size(); ++i) EXPECT_NE(fb.clips[i], fb.clips[i - 1]) << "never one twice running";
    EXPECT_EQ(fb.sources.front(), "HitUnit");
    // The test never gave the unit an AudioSource, so PlaySound must have added it.
    ASSERT_TRUE(unit.GetComponent<AudioSource>());
    EXPECT_TRUE(unit.GetComponent<AudioSource>()->isPlaying());
    // The pitch is left alone: the variety comes from the choice of clip.
    EXPECT_EQ(unit.GetComponent<AudioSource>()->pitch(), 1.f);
}

TEST(SoundAndHaptics, SwitchesAreReadAtCreationAndKeptAcrossRuns) {
    struct Case {
        int stored;  // -1: absent
        bool on;
    };
    for (const Case c : {Case{-1, true}, Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.stored);
        SessionEnv env;
        if (c.stored >= 0) env.store.SetInt(SoundManager::KEY_SOUND, c.stored);
        if (c.stored >= 0) env.store.SetInt(VibrationManager::KEY_VIBRATION, c.stored);
        env.LoadToMenu();
        EXPECT_EQ(SoundManager::isSoundOn, c.on);
        EXPECT_EQ(VibrationManager::isVibrationOn, c.on);
    }
    // Switched off in the settings: stored, silent from then on, and still off after a restart.
    PersistentStore kept;
    {
        SessionEnv env;
        env.LoadToMenu();
        Feedback fb;
        env.Tap("Settings");
        env.Seconds(1.f);
        // Drops the click of opening the settings, which still sounded.
        fb.Take();
        // The switch takes effect before the button's feedback, so the click that turns sound off
        // is not heard. The vibration switch below works the same way.
        env.Tap("SoundToggle");
        EXPECT_FALSE(Has(fb.Take(), "sound:button")) << "switching off is silent";
        env.Tap("VibrationToggle");
        EXPECT_FALSE(Has(fb.Take(), "haptic:light"));
        EXPECT_EQ(env.store.GetInt(SoundManager::KEY_SOUND), 1);
        EXPECT_EQ(env.store.GetInt(VibrationManager::KEY_VIBRATION), 1);
        // Carries the values just checked into the next run, as the session's store ends with this
        // block.
        kept.SetInt(SoundManager::KEY_SOUND, 1);
        kept.SetInt(VibrationManager::KEY_VIBRATION, 1);
    }
    SessionEnv next;
    next.store.SetInt(SoundManager::KEY_SOUND, kept.GetInt(SoundManager::KEY_SOUND));
    next.store.SetInt(VibrationManager::KEY_VIBRATION, kept.GetInt(VibrationManager::KEY_VIBRATION));
    next.LoadToMenu();
    Feedback fb;
    EXPECT_FALSE(SoundManager::isSoundOn);
    // A Sound object with sound off goes out on its first frame.
    GameObject& go = next.scene().CreateGameObject("OneShot");
    // Kept inactive while the clip and source are assigned, so Sound already has both when it is
    // activated.
    go.SetActive(false);
    AudioSource& src = go.AddComponent<AudioSource>();
    src.clip = next.engine.GetSystem<AudioSystem>()->clips().Get("celebrate");
    go.AddComponent<Sound>().source = Ref<AudioSource>(&src);
    go.SetActive(true);
    next.Frames(1);
    // Without sound the object must still switch itself off; otherwise silent one-shots would stay
    // active in the scene.
    EXPECT_FALSE(go.activeSelf());
    next.Tap("Settings");
    next.Seconds(1.f);
    next.Tap("SoundToggle");
    // fb has recorded since before the settings were opened, but sound was off for that tap, so a
    // button sound here can only come from the toggle.
    EXPECT_TRUE(Has(fb.Take(), "sound:button")) << "switching on plays the click";
    EXPECT_EQ(next.store.GetInt(SoundManager::KEY_SOUND), 0);
}

/*
 * Checks events, coroutines, scene reloads and application notices by recording what ran and in
 * what order. Small components write marks or strings into a vector owned by the test, which runs
 * frames through CoreTestEnv and compares the vector with what it expects. Much of it deals with
 * endings: listeners and routines that are removed, disabled, destroyed or stopped, some from
 * within their own call.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTestEnv.h"
#include "platform/core/Application.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
TEST(Event, ListenersRunInOrderAndMayRemoveThemselves) {
    Event<int> ev;
    std::vector<int> calls;
    // Declared ahead of the Add because the listener captures it by reference and reads it only
    // once Add has returned the handle.
    EventHandle self = 0;
    ev.Add([&](int v) { calls.push_back(v * 10 + 1); });
    self = ev.Add([&](int v) {
        calls.push_back(v * 10 + 2);
        ev.Remove(self);
    });
    ev.Add([&](int v) { calls.push_back(v * 10 + 3); });
    ev.Raise(1);
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{11, 12, 13, 21, 23}));
    ev.Remove(12345);  // unknown handle: no error
    EXPECT_EQ(ev.Count(), 2u);
}

TEST(Event, ListenerAddedDuringRaiseRunsFromNextRaise) {
    Event<> ev;
    int late = 0;
    // Each raise adds one more listener, so the second raise calls the one from the first and adds
    // another that stays uncalled.
    ev.Add([&] { ev.Add([&] { ++late; }); });
    ev.Raise();
    EXPECT_EQ(late, 0);
    ev.Raise();
    EXPECT_EQ(late, 1);
}

// Each routine marks its letter with the unscaled time at which it resumed, so that waits on
// either clock can be compared on one scale.
struct Timer : Component {
    std::vector<std::pair<char, float>>* marks;
    explicit Timer(std::vector<std::pair<char, float>>* m) : marks(m) {}
    Coroutine Scaled() {
        co_await WaitForSeconds{1.f};
        marks->push_back({'s', Time::unscaledTime()});
    }
    Coroutine Unscaled() {
        co_await WaitForSecondsRealtime{1.f};
        marks->push_back({'u', Time::unscaledTime()});
    }
    Coroutine Inner() {
        co_await NextFrame{};
        marks->push_back({'i', Time::unscaledTime()});
    }
    Coroutine Outer() {
        co_await Inner();
        marks->push_back({'o', Time::unscaledTime()});
    }
};

class Routines : public ::testing::TestWithParam<float> {
protected:
    CoreTestEnv env;
    std::vector<std::pair<char, float>> marks;
};

// A one-second game-time wait takes 1/scale real seconds; a real-time wait one second.
TEST_P(Routines, ScaledWaitsFollowTimeScaleUnscaledDoNot) {
    const float scale = GetParam();
    auto& t = env.scene().CreateGameObject("t").AddComponent<Timer>(&marks);
    Time::SetTimeScale(scale);
    t.StartCoroutine(t.Scaled());
    t.StartCoroutine(t.Unscaled());
    // 3 s of real time. At scale 1.35 the game-time wait ends after 1 / 1.35 = 0.74 s; at scale 0
    // it does not end and scaledAt stays at -1.
    env.Frames(60 * 3);
    float scaledAt = -1, unscaledAt = -1;
    for (auto& [k, at] : marks) (k == 's' ? scaledAt : unscaledAt) = at;
    // A wait can only end on a frame, hence the margin of one and a half frames.
    EXPECT_NEAR(unscaledAt, 1.f, 1.5f / 60.f);
    if (scale == 0.f)
        EXPECT_EQ(scaledAt, -1.f) << "no game time passes at time scale 0";
    else
        EXPECT_NEAR(scaledAt, std::min(3.f, 1.f / scale), 1.5f / 60.f);
}
INSTANTIATE_TEST_SUITE_P(TimeScales, Routines, ::testing::Values(0.f, 1.f, 1.35f));

TEST(RoutinesLife, NestedRoutineRunsToItsEndFirst) {
    CoreTestEnv env;
    std::vector<std::pair<char, float>> marks;
    auto& t = env.scene().CreateGameObject("t").AddComponent<Timer>(&marks);
    t.StartCoroutine(t.Outer());
    env.Frames(3);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].first, 'i');
    EXPECT_EQ(marks[1].first, 'o');
}

TEST(RoutinesLife, RoutinesStopWithTheirObjectOrOnRequest) {
    CoreTestEnv env;
    std::vector<std::pair<char, float>> marks;
    auto& go = env.scene().CreateGameObject("t");
    auto& t = go.AddComponent<Timer>(&marks);
    t.StartCoroutine(t.Scaled());
    // Ten frames leave the one-second wait unfinished; the 120 frames further down would be ample
    // for it to end if it were still running.
    env.Frames(10);
    go.SetActive(false);
    go.SetActive(true);
    env.Frames(120);
    EXPECT_TRUE(marks.empty()) << "deactivation stops routines for good";

    t.StartCoroutine(t.Scaled());
    t.StopAllCoroutines();
    env.Frames(120);
    EXPECT_TRUE(marks.empty());

    t.StartCoroutine(t.Scaled());
    Destroy(go);
    env.Frames(120);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(env.scene().coroutines().runningCount(), 0u);
}

struct SelfStopper : Component {
    int after = 0;
    Coroutine Run() {
        StopAllCoroutines();
        co_await NextFrame{};
        ++after;
    }
};

TEST(RoutinesLife, RoutineStoppingItselfEndsAtItsNextWait) {
    CoreTestEnv env;
    auto& s = env.scene().CreateGameObject("s").AddComponent<SelfStopper>();
    // The routine runs up to its first wait inside StartCoroutine and stops itself there, so no
    // running routine is left to name and 0 comes back.
    EXPECT_EQ(s.StartCoroutine(s.Run()), 0u);
    env.Frames(3);
    EXPECT_EQ(s.after, 0);
}

struct Kept : Component {};

TEST(SceneLoad, ReloadDestroysSceneObjectsKeepsMarkedOnesAndRaisesLoaded) {
    CoreTestEnv env;
    int builds = 0, loaded = 0;
    env.engine.sceneManager().Register(0, "GamePlay", [&](Scene& s) {
        ++builds;
        s.CreateGameObject("level");
    });
    env.engine.sceneManager().sceneLoaded.Add([&](int index) {
        EXPECT_EQ(index, 0);
        ++loaded;
    });
    env.engine.sceneManager().LoadScene(0);
    env.Frames(1);
    auto& keep = env.scene().CreateGameObject("keep");
    keep.AddComponent<Kept>();
    env.scene().DontDestroyOnLoad(keep);
    // A Ref turns false when its object dies. Find alone could not show the reload, since the new
    // scene has a level object of the same name.
    Ref<GameObject> level(env.scene().Find("level"));
    ASSERT_TRUE(level);
    env.engine.sceneManager().LoadScene(0);
    env.Frames(1);
    EXPECT_FALSE(level);
    EXPECT_NE(env.scene().Find("level"), nullptr);
    EXPECT_NE(env.scene().Find("keep"), nullptr);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(loaded, 2);
}
}  // namespace

namespace {
// Listens to an event while enabled; may disable another listener from its handler.
struct Listener : Component {
    Event<int>* ev;
    std::vector<std::string>* out;
    std::string name;
    Listener* disableOnRaise = nullptr;
    Listener(Event<int>* e, std::vector<std::string>* o, std::string n) : ev(e), out(o), name(std::move(n)) {}
    // Listen ties the subscription to being enabled, so no OnDisable is needed here, and each
    // enabling subscribes afresh at the end of the order.
    void OnEnable() override {
        Listen(*ev, [this](int v) {
            out->push_back(name + std::to_string(v));
            if (disableOnRaise) disableOnRaise->SetEnabled(false);
        });
    }
};

TEST(Listen, SubscriptionEndsOnDisableAndDestroyAndKeepsOrder) {
    CoreTestEnv env;
    Event<int> ev;
    std::vector<std::string> out;
    auto& a = env.scene().CreateGameObject("a").AddComponent<Listener>(&ev, &out, "a");
    auto& b = env.scene().CreateGameObject("b").AddComponent<Listener>(&ev, &out, "b");
    auto& c = env.scene().CreateGameObject("c").AddComponent<Listener>(&ev, &out, "c");
    ev.Raise(1);
    b.SetEnabled(false);
    ev.Raise(2);
    b.SetEnabled(true);  // listens again, now after c
    ev.Raise(3);
    c.gameObject().SetActive(false);
    env.scene().Destroy(a.gameObject());
    env.Frames(1);
    ev.Raise(4);
    // b is missing from raise 2, comes after c in raise 3 and is alone in raise 4, when c is
    // inactive and a destroyed.
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2", "a3", "c3", "b3", "b4"}));
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(Listen, ListenerDisabledDuringARaiseIsNotCalledInIt) {
    CoreTestEnv env;
    Event<int> ev;
    std::vector<std::string> out;
    auto& a = env.scene().CreateGameObject("a").AddComponent<Listener>(&ev, &out, "a");
    auto& b = env.scene().CreateGameObject("b").AddComponent<Listener>(&ev, &out, "b");
    // a is called first and disables b while the same raise is still due to reach it.
    a.disableOnRaise = &b;
    ev.Raise(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a1"}));
}

TEST(Listen, EventAndListenerMayGoInEitherOrder) {
    std::vector<std::string> out;
    {
        CoreTestEnv env;
        auto ev = std::make_unique<Event<int>>();
        env.scene().CreateGameObject("a").AddComponent<Listener>(ev.get(), &out, "a");
        // The listener outlives its event here, so ending its subscription later must not touch
        // the event.
        ev.reset();  // an event of an object destroyed first
        env.Frames(1);
    }  // the scene goes with its listener: nothing dangles
    Event<int> ev;
    {
        // The other order: the scene goes first and must take its subscription off the event,
        // which lives on.
        CoreTestEnv env;
        env.scene().CreateGameObject("a").AddComponent<Listener>(&ev, &out, "a");
    }
    EXPECT_EQ(ev.Count(), 0u);
}

struct FocusLog : Component {
    std::vector<std::string>* out;
    explicit FocusLog(std::vector<std::string>* o) : out(o) {}
    void OnApplicationFocus(bool f) override { out->push_back(f ? "focus" : "nofocus"); }
    void OnApplicationPause(bool p) override { out->push_back(p ? "pause" : "resume"); }
};

TEST(ApplicationEvents, ReachLiveComponentsOnceAChange) {
    CoreTestEnv env;
    std::vector<std::string> out;
    env.scene().CreateGameObject("a").AddComponent<FocusLog>(&out);
    auto& off = env.scene().CreateGameObject("off").AddComponent<FocusLog>(&out);
    off.gameObject().SetActive(false);
    // Focus and pause are set through static calls, not on env, so the sequence ends as it began,
    // focused and not paused.
    Application::SetFocus(false);
    Application::SetFocus(false);
    Application::SetPaused(true);
    Application::SetPaused(false);
    Application::SetFocus(true);
    // One entry a change: the repeated SetFocus(false) adds nothing, and the inactive object would
    // have doubled the entries had it been told.
    EXPECT_EQ(out, (std::vector<std::string>{"nofocus", "pause", "resume", "focus"}));
}
}  // namespace

namespace {
// A nested routine that ends early (stopped from inside, or by an exception):
// the routine that awaited it must not carry on.
struct Nested : Component {
    std::vector<std::string>* out;
    explicit Nested(std::vector<std::string>* o) : out(o) {}
    // how picks the ending: 0 stops the component's routines, 1 throws, and other values run to
    // the end. StopAllCoroutines does not leave the function; the child ends at the co_await that
    // follows.
    Coroutine Child(int how) {
        co_await NextFrame{};
        out->push_back("child");
        if (how == 0) StopAllCoroutines();
        if (how == 1) throw std::runtime_error("boom");
        co_await NextFrame{};
        out->push_back("child after");
    }
    Coroutine Parent(int how) {
        co_await Child(how);
        out->push_back("parent after");
        co_await NextFrame{};
        out->push_back("parent later");
    }
};

TEST(Routines, ACancelledNestedRoutineEndsTheRoutineThatAwaitedIt) {
    // 2 is the control case, showing that the parent does carry on after a child that ends
    // normally.
    for (int how : {0, 1, 2}) {
        CoreTestEnv env;
        LogCapture log;
        std::vector<std::string> out;
        auto& n = env.scene().CreateGameObject("n").AddComponent<Nested>(&out);
        n.StartCoroutine(n.Parent(how));
        env.Frames(5);
        const std::vector<std::string> expect =
            how == 2 ? std::vector<std::string>{"child", "child after", "parent after", "parent later"}
                     : std::vector<std::string>{"child"};
        EXPECT_EQ(out, expect) << "how " << how;
        EXPECT_EQ(env.scene().coroutines().runningCount(), 0u);
        // The exception must not escape from the frame; its text goes to the log instead.
        if (how == 1) EXPECT_TRUE(log.Contains("boom"));
    }
}
}  // namespace

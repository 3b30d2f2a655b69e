/*
 * Checks the animator, its clips and its controllers on a rig with a single bone. Most tests build
 * a controller in code, hand it to Rig, set parameters and run a fixed number of frames; the state
 * name, the arm's angle and the messages caught by a Receiver then tell what happened. Frames are
 * a 60th of a second unless a test passes its own step. The last tests need no engine: they sample
 * a clip directly, check how bad keys are reported, and read controllers from JSON.
 */
#include <gtest/gtest.h>

#include "../core/CoreTestEnv.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
// Counts named messages that reach its object.
class Receiver : public Component {
public:
    // Each handler copies its name and adds it to one shared list, so calls keeps the order across
    // different messages, while Count looks at one name.
    explicit Receiver(std::vector<std::string> names) {
        for (auto& n : names) RegisterMessage(n, [this, n] { calls.push_back(n); });
    }
    int Count(const std::string& n) const { return static_cast<int>(std::count(calls.begin(), calls.end(), n)); }
    std::vector<std::string> calls;
};

class Animators : public ::testing::Test {
protected:
    Animators() { env.engine.AddSystem(std::make_unique<AnimationSystem>()); }

    // A root with one bone "Arm" and an animator on the root.
    Animator& Rig(std::shared_ptr<AnimatorController> c) {
        // Each call makes a new rig and points arm at the new bone. A test that builds several
        // rigs reads the angle of the latest one.
        GameObject& root = env.scene().CreateGameObject("Rig");
        arm = &env.scene().CreateGameObject("Arm", &root.transform()).transform();
        Animator& a = root.AddComponent<Animator>();
        a.SetController(std::move(c));
        return a;
    }
    // Euler angles may come back as 270 for -90; DeltaAngle brings them into the signed range, so
    // a small negative angle stays small.
    float ArmAngleX() const { return Mathf::DeltaAngle(0.f, arm->localEulerAngles().x); }

    CoreTestEnv env;
    Transform* arm = nullptr;
};

// With a single key the arm keeps one angle for the whole clip. Giving each state a different
// angle lets a test see from the pose which clip is playing.
std::shared_ptr<AnimationClip> Hold(const char* name, float angle, float len = 1.f, bool loop = true) {
    auto c = std::make_shared<AnimationClip>(name, len, loop);
    c->Rotate("Arm", 0.f, {angle, 0, 0});
    return c;
}

TEST_F(Animators, TriggerStartsOneSwingAndIsConsumed) {
    auto c = std::make_shared<AnimatorController>("melee");
    const int attack = c->AddTrigger("Attack");
    const int idle = c->AddState("Idle", Hold("Idle", 0));
    auto swing = std::make_shared<AnimationClip>("Swing", 0.5f, false);
    swing->Rotate("Arm", 0.f, {0, 0, 0}).Rotate("Arm", 0.5f, {-90, 0, 0}).AddEvent(0.2f, "SetToHitting");
    const int s = c->AddState("Swing", swing);
    // The way in depends on the trigger, the way back on the clip reaching its end, so one trigger
    // can give no more than one swing.
    c->AddTransition(idle, s).If(attack);
    c->AddTransition(s, idle).ExitTime(1.f);
    Animator& a = Rig(c);
    auto& rx = a.gameObject().AddComponent<Receiver>(std::vector<std::string>{"SetToHitting"});

    env.Frames(2);
    a.SetTrigger(attack);
    a.SetTrigger(attack);  // twice before it is used: still one swing
    EXPECT_TRUE(a.GetBool(attack));
    env.Frames(1);
    EXPECT_EQ(a.currentStateName(), "Swing");
    EXPECT_FALSE(a.GetBool(attack)) << "the transition consumed the trigger";
    // One second covers the half-second swing and leaves time for a second one, which the event
    // count would show.
    env.Frames(60);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(rx.Count("SetToHitting"), 1);

    // Reset before use: no swing.
    a.SetTrigger(attack);
    // Set and reset happen between two frames, so no transition sees the trigger; the count stays
    // at the one swing from before.
    a.ResetTrigger(attack);
    env.Frames(30);
    EXPECT_EQ(rx.Count("SetToHitting"), 1);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(Animators, TransitionsFollowConditionsOfEveryParameterType) {
    auto c = std::make_shared<AnimatorController>("loco");
    const int walk = c->AddBool("Walk");
    const int index = c->AddInt("WalkIndex");
    const int speedP = c->AddFloat("Speed");
    const int dead = c->AddTrigger("Dead");
    const int idle = c->AddState("Idle", Hold("Idle", 0));
    const int w = c->AddState("Walk", Hold("Walk", 20));
    const int run = c->AddState("Run", Hold("Run", 40));
    const int fast = c->AddState("Fast", Hold("Fast", 60));
    const int die = c->AddState("Dead", Hold("Dead", 80));
    // Conditions on one transition must all hold. The walk index splits the two ways out of Idle,
    // so for any value just one of them can be taken.
    c->AddTransition(idle, w).If(walk).NotEqual(index, 3);
    c->AddTransition(idle, run).If(walk).Equals(index, 3);
    c->AddTransition(w, idle).IfNot(walk);
    c->AddTransition(run, idle).IfNot(walk);
    // The limits lie apart on purpose of the test steps: speed 2 does not yet lead to Fast, 3
    // does, and it takes a value below 1 to come back to Walk.
    c->AddTransition(w, fast).Greater(speedP, 2.5f);
    c->AddTransition(fast, w).Less(speedP, 1.f);
    c->AddAnyStateTransition(die).If(dead);
    ASSERT_EQ(c->Validate(), "");
    Animator& a = Rig(c);

    // Each step builds on the parameters left by the steps before it, so their order matters.
    // Index 3 alone changes nothing, and once Walk is set it leads to Run. Dead has no transition
    // of its own, so clearing Walk afterwards does not bring the unit back.
    struct Step {
        std::function<void()> set;
        const char* want;
        float angle;
    } steps[] = {
        {[] {}, "Idle", 0},
        {[&] { a.SetInteger(index, 3); }, "Idle", 0},
        {[&] { a.SetBool(walk, true); }, "Run", 40},
        {[&] { a.SetBool(walk, false); }, "Idle", 0},
        {[&] { a.SetInteger(index, 0), a.SetBool(walk, true); }, "Walk", 20},
        {[&] { a.SetFloat(speedP, 2.f); }, "Walk", 20},
        {[&] { a.SetFloat(speedP, 3.f); }, "Fast", 60},
        {[&] { a.SetFloat(speedP, 0.5f); }, "Walk", 20},
        {[&] { a.SetTrigger(dead); }, "Dead", 80},
        {[&] { a.SetBool(walk, false); }, "Dead", 80},
    };
    for (auto& s : steps) {
        s.set();
        // Two frames let the transition happen and the new pose reach the arm.
        env.Frames(2);
        EXPECT_EQ(a.currentStateName(), s.want);
        EXPECT_NEAR(ArmAngleX(), s.angle, 0.01f) << s.want;
    }
    EXPECT_EQ(a.GetInteger(index), 0);
    EXPECT_FLOAT_EQ(a.GetFloat(speedP), 0.5f);
}

TEST_F(Animators, UnknownOrMistypedParameterWarnsOnceAndChangesNothing) {
    auto c = std::make_shared<AnimatorController>("c");
    const int walk = c->AddBool("Walk");
    c->AddState("Idle", Hold("Idle", 0));
    Animator& a = Rig(c);
    LogCapture log;
    a.SetBool(Animator::StringToHash("Nope"), true);
    // The same unknown name again; the count below stays at 1, so the warning is not repeated
    // every time a unit sets it.
    a.SetBool(Animator::StringToHash("Nope"), true);
    // Walk is a bool, so setting it as a trigger must be refused with a different warning and
    // leave the value false.
    a.SetTrigger(walk);
    EXPECT_EQ(log.Count("does not exist"), 1);
    EXPECT_EQ(log.Count("does not fit"), 1);
    EXPECT_FALSE(a.GetBool(walk));
}

TEST_F(Animators, CrossFadeBlendsOverItsDurationAfterExitTime) {
    auto c = std::make_shared<AnimatorController>("c");
    const int go = c->AddBool("Go");
    const int s0 = c->AddState("A", Hold("A", 0, 1.f, false));
    const int s1 = c->AddState("B", Hold("B", 90));
    // The bool is true from the start, so the exit time alone holds the change back. Clip A lasts
    // 1 s, which puts the exit at 0.5 s and the end of the fade at 1 s.
    c->AddTransition(s0, s1).If(go).ExitTime(0.5f).Duration(0.5f);
    Animator& a = Rig(c);
    a.SetBool(go, true);
    env.Frames(15);  // 0.25 s: before the exit time
    EXPECT_EQ(a.currentStateName(), "A");
    EXPECT_FALSE(a.IsInTransition());
    env.Frames(15 + 15);  // exit at 0.5 s, then a quarter second of the fade
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.nextStateHash(), Animator::StringToHash("B"));
    // The fade covers 90 degrees in 30 frames, 3 degrees a frame, so the tolerance of 6 allows for
    // two frames of shift.
    EXPECT_NEAR(ArmAngleX(), 45.f, 6.f) << "half way through the fade";
    // 65 frames in all, about 1.08 s, just past the end of the fade.
    env.Frames(20);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.currentStateName(), "B");
    EXPECT_NEAR(ArmAngleX(), 90.f, 0.1f);
}

TEST_F(Animators, ExitTimeBelowOneOnALoopComesRoundEachLoop) {
    auto c = std::make_shared<AnimatorController>("c");
    const int go = c->AddBool("Go");
    const int s0 = c->AddState("Loop", Hold("Loop", 0));
    const int s1 = c->AddState("Next", Hold("Next", 30));
    // On a looping clip the exit point returns every loop, here at 0.5 s, 1.5 s and so on. Go is
    // set at 0.7 s, so the change has to wait for 1.5 s and must not happen at once because 0.5
    // has been passed.
    c->AddTransition(s0, s1).If(go).ExitTime(0.5f);
    Animator& a = Rig(c);
    env.Frames(42);  // 0.7 s: past the exit point of loop one with Go false
    a.SetBool(go, true);
    env.Frames(24);  // 1.1 s: not yet at 1.5
    EXPECT_EQ(a.currentStateName(), "Loop");
    env.Frames(30);  // 1.6 s
    EXPECT_EQ(a.currentStateName(), "Next");
}

TEST_F(Animators, LoopEventAtHalfFiresOncePerLoopAtHighAndLowFrameRates) {
    // At 7 frames a second the frames fall at 0.43 s and 0.57 s, never on the event at 0.5 s. The
    // event must therefore fire when playback passes its time, not when it hits it.
    for (float fps : {60.f, 10.f, 7.f}) {
        auto c = std::make_shared<AnimatorController>("c");
        auto clip = std::make_shared<AnimationClip>("Walk", 1.f, true);
        clip->Rotate("Arm", 0.f, {0, 0, 0}).Rotate("Arm", 0.5f, {30, 0, 0}).AddEvent(0.5f, "Step");
        c->AddState("Walk", clip);
        Animator& a = Rig(c);
        auto& rx = a.gameObject().AddComponent<Receiver>(std::vector<std::string>{"Step"});
        // 600, 100 and 70 frames. The last event is at 9.5 s and the next would be at 10.5 s, so a
        // small rounding error at the ten-second end cannot change the count.
        const int frames = static_cast<int>(std::lround(10.f * fps));  // ten seconds
        env.Frames(frames, 1.f / fps);
        EXPECT_EQ(rx.Count("Step"), 10) << fps << " fps";
        // Stops the rig of this frame rate before the next one is built.
        a.gameObject().SetActive(false);
    }
}

TEST_F(Animators, ShortLoopPassedTwiceInOneFrameFiresTwice) {
    auto c = std::make_shared<AnimatorController>("c");
    auto clip = std::make_shared<AnimationClip>("Buzz", 0.04f, true);
    clip->Rotate("Arm", 0.f, {0, 0, 0}).AddEvent(0.02f, "Tick");
    c->AddState("Buzz", clip);
    Animator& a = Rig(c);
    auto& rx = a.gameObject().AddComponent<Receiver>(std::vector<std::string>{"Tick"});
    // Each frame covers two and a half loops, so some frames fire twice and others three times.
    // The ticks come at 0.02 s, 0.06 s and on to 0.98 s, 25 in all.
    env.Frames(10, 0.1f);  // 1 s at 10 fps: 25 loops
    EXPECT_EQ(rx.Count("Tick"), 25);
}

TEST_F(Animators, EventsAtClipStartAndEndOfAOneShotFireOnceAndMissingReceiverIsNoError) {
    auto c = std::make_shared<AnimatorController>("c");
    auto clip = std::make_shared<AnimationClip>("Once", 0.3f, false);
    // The events sit on both edges of the clip, where a test of passed times could miss one or
    // fire it again. The one at 0.1 s is added last and has no receiver.
    clip->Rotate("Arm", 0.f, {0, 0, 0}).AddEvent(0.f, "Begin").AddEvent(0.3f, "End").AddEvent(0.1f, "NobodyListens");
    c->AddState("Once", clip);
    Animator& a = Rig(c);
    auto& rx = a.gameObject().AddComponent<Receiver>(std::vector<std::string>{"Begin", "End"});
    LogCapture log;
    // Two seconds, far beyond the 0.3 s clip: the finished clip holds its end and must not send
    // End again.
    env.Frames(120);
    EXPECT_EQ(rx.calls, (std::vector<std::string>{"Begin", "End"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Animators, RebindReturnsToDefaultStateParametersAndRestPose) {
    auto c = std::make_shared<AnimatorController>("c");
    const int walk = c->AddBool("Walk");
    const int idle = c->AddState("Idle", Hold("Idle", 10));
    const int w = c->AddState("Walk", Hold("Walk", 50));
    c->AddTransition(idle, w).If(walk);
    Animator& a = Rig(c);
    // Moves the bone before the first animated frame, so the rest pose differs from zero. No clip
    // here has position keys, so the offset has to survive both the playback and Rebind.
    arm->SetLocalPosition({0, -0.3f, 0});
    a.SetBool(walk, true);
    env.Frames(5);
    ASSERT_EQ(a.currentStateName(), "Walk");
    // Works at once, without a frame. That is why the arm reads 0, its rest angle, and not yet the
    // 10 degrees of Idle, which show after the next frames.
    a.Rebind();
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_FALSE(a.GetBool(walk));
    EXPECT_NEAR(ArmAngleX(), 0.f, 0.01f) << "rest pose restored";
    EXPECT_NEAR(arm->localPosition().y, -0.3f, 1e-6f);
    EXPECT_NEAR(a.normalizedTime(), 0.f, 1e-6f);
    env.Frames(2);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_NEAR(ArmAngleX(), 10.f, 0.01f);
}

TEST_F(Animators, TimeScaleSpeedAndDisablingChangePlayback) {
    auto c = std::make_shared<AnimatorController>("c");
    auto clip = std::make_shared<AnimationClip>("Turn", 10.f, false);
    // Ten seconds for 100 degrees: one second at normal speed is 0.1 of the clip and 10 degrees,
    // which makes the steps below easy to follow.
    clip->Rotate("Arm", 0.f, {0, 0, 0}).Rotate("Arm", 10.f, {100, 0, 0});
    c->AddState("Turn", clip);
    Animator& a = Rig(c);
    env.Frames(60);
    EXPECT_NEAR(a.normalizedTime(), 0.1f, 0.005f);
    Time::SetTimeScale(2.f);
    // One real second counts double: 0.1 + 0.2 = 0.3, which is 30 degrees.
    env.Frames(60);
    EXPECT_NEAR(a.normalizedTime(), 0.3f, 0.005f) << "double time scale, double speed";
    EXPECT_NEAR(ArmAngleX(), 30.f, 0.5f);
    Time::SetTimeScale(0.f);
    env.Frames(60);
    EXPECT_NEAR(a.normalizedTime(), 0.3f, 0.005f);
    // Back to 1, so the next step measures the animator's own speed alone: half speed for one
    // second adds 0.05 and gives 0.35.
    Time::SetTimeScale(1.f);
    a.speed = 0.5f;
    env.Frames(60);
    EXPECT_NEAR(a.normalizedTime(), 0.35f, 0.005f);
    a.SetEnabled(false);
    env.Frames(60);
    EXPECT_NEAR(a.normalizedTime(), 0.35f, 0.005f) << "a disabled animator holds";
}

TEST_F(Animators, LaterUpdateOrderWinsOnSharedBones) {
    auto body = std::make_shared<AnimatorController>("body");
    body->AddState("Idle", Hold("Idle", 10));
    auto upper = std::make_shared<AnimatorController>("upper");
    upper->AddState("Ready", Hold("Ready", 70));
    Animator& a = Rig(body);
    Animator& b = a.gameObject().AddComponent<Animator>();
    b.SetController(upper);
    // Second on the object but first in order, so the body writes last and its 10 degrees stay.
    // This shows that the order value decides, not the order of adding.
    b.updateOrder = 1;
    a.updateOrder = 2;
    env.Frames(2);
    EXPECT_NEAR(ArmAngleX(), 10.f, 0.01f);
    // Changed while both are playing; the new order has to count from the next frames on, without
    // a Rebind.
    b.updateOrder = 3;
    env.Frames(2);
    EXPECT_NEAR(ArmAngleX(), 70.f, 0.01f);
}

TEST(AnimationClips, SamplingInterpolatesAndWrapsAcrossTheLoopPoint) {
    AnimationClip clip("c", 1.f, true);
    clip.Rotate("B", 0.25f, {0, 0, 0}).Rotate("B", 0.75f, {90, 0, 0}).Offset("B", 0.f, {0, 0, 0}).Offset("B", 0.5f, {0, 1, 0});
    const BoneTrack* t = clip.FindTrack("B");
    ASSERT_TRUE(t);
    // Quat::Angle gives the size of the turn without a sign, measured here from no rotation.
    auto angle = [&](float time) {
        return Quat::Angle(AnimationClip::Sample(t->rotations, time, 1.f, true), Quat::identity);
    };
    EXPECT_NEAR(angle(0.5f), 45.f, 0.01f);
    EXPECT_NEAR(angle(1.f), 45.f, 0.01f) << "wrap from 0.75 back to 0.25";
    // Before the first key the time belongs to the stretch that wraps from 0.75 to 1.25: 0.125
    // counts as 1.125, three quarters of the way from 90 back to 0, which leaves 22.5.
    EXPECT_NEAR(angle(0.125f), 22.5f, 0.01f);
    EXPECT_NEAR(AnimationClip::Sample(t->positions, 0.25f, 1.f, true).y, 0.5f, 1e-5f);
    // Positions wrap in the same way but have keys at 0 and 0.5, so 0.75 is half way from 1 back
    // to 0.
    EXPECT_NEAR(AnimationClip::Sample(t->positions, 0.75f, 1.f, true).y, 0.5f, 1e-5f);
}

TEST(AnimationClips, BadKeysAreClampedAndReported) {
    LogCapture log;
    AnimationClip clip("Swing", 1.f, false);
    clip.Rotate("Arm", 1.5f, {0, 0, 0}).AddEvent(-1.f, "Hit").AddEvent(0.5f, "");
    const std::string p = clip.Validate();
    EXPECT_NE(p.find("clip 'Swing'"), std::string::npos);
    EXPECT_NE(p.find("'Arm' at 1.5 s"), std::string::npos);
    // The report gives the time as it was written, -1, while the stored event is moved to 0, as
    // the last check shows.
    EXPECT_NE(p.find("'Hit' at -1 s"), std::string::npos);
    EXPECT_NE(p.find("no function name"), std::string::npos);
    // Stops the test on any other count, because the next line reads the first event.
    ASSERT_EQ(clip.events().size(), 1u);
    EXPECT_EQ(clip.events()[0].time, 0.f);
}

TEST(AnimatorControllers, JsonRoundsTripAndBadInputNamesTheSpot) {
    std::vector<std::shared_ptr<const AnimationClip>> clips{Hold("Idle", 0), Hold("Walk", 20)};
    std::string err;
    // Clips are found by name in the list passed in, and the last argument is the file name that
    // begins the error messages. The second transition starts from any state and gives its
    // condition no mode, so it also covers the default.
    auto c = AnimatorController::FromJson(R"({"name": "loco",
        "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Dead", "type": "trigger"}],
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk", "speed": 1.5}],
        "default": "Idle",
        "transitions": [{"from": "Idle", "to": "Walk", "duration": 0.1, "conditions": [{"param": "Walk", "mode": "if"}]},
                        {"from": "any", "to": "Idle", "conditions": [{"param": "Dead"}]}]})",
                                          clips, err, "loco.json");
    ASSERT_TRUE(c) << err;
    EXPECT_EQ(c->states().size(), 2u);
    EXPECT_EQ(c->states()[1].speed, 1.5f);
    EXPECT_EQ(c->anyStateTransitions().size(), 1u);

    // Each input has one mistake, and the wanted text holds the path to it. States without a clip
    // appear in several rows where the error named is a later one, so a missing clip is accepted
    // there.
    struct Case {
        const char* json;
        const char* want;
    } cases[] = {
        {"[1]", "loco.json: not a JSON object"},
        {R"({"states": []})", "states: expected a non-empty array"},
        {R"({"states": [{"name": "A", "clip": "Nope"}]})", "states[0]: unknown clip 'Nope'"},
        {R"({"parameters": [{"name": "P", "type": "vec"}], "states": [{"name": "A"}]})", "parameters[0]: type 'vec'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
         "transitions[0]: unknown destination state 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "X"}]}]})",
         "transitions[0].conditions[0]: unknown parameter 'X'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "neither conditions nor an exit time"},
        {R"({"states": [{"name": 3}]})", "states[0]: needs a string"},
        {R"({"states": [{"name": "A", "speed": "fast"}]})", "loco.json: "},
    };
    for (auto& k : cases) {
        // Cleared each time, so a message left from the row before cannot satisfy this one.
        err.clear();
        EXPECT_FALSE(AnimatorController::FromJson(k.json, clips, err, "loco.json")) << k.json;
        EXPECT_NE(err.find(k.want), std::string::npos) << k.json << " -> " << err;
    }
}
}  // namespace

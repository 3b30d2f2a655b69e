/*
 * Tests the input script in two stages. The parse tests feed text to InputScript and compare
 * errors and commands. The ScriptRun tests play scripts frame by frame against a headless 540x960
 * UI with the real input and UI systems, while hooks backed by the fixture's members stand in for
 * the game's phase, store, screenshots, camera and report. Fixture state lasts through a test, so
 * a later Run sees the clicks and phase left by an earlier one.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/CoreTestEnv.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"

TEST(InputScriptParse, BadLinesNameTheirLineAndReason) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // Some rows break two rules and fix which one is reported. 'drag 0.1 0.2 0.3 4' lacks a value
    // and has a coordinate above 1, and the count is named. 'store key_level' lacks its value and
    // comes too late, and the missing value is named.
    const Case cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"tap", "'tap' needs a button name"},
        {"drag 0.1 0.2 0.3 4", "'drag' needs X1 Y1 X2 Y2 SECONDS (got 4 values)"},
        {"drag 0.1 0.2 0.3 1.5 1", "screen coordinate 1.5 is outside 0..1"},
        {"drag 0.1 0.2 0.3 0.4 -1", "seconds must not be negative (got -1)"},
        {"drag-world 1 2 3 x 1", "'x' is not a number"},
        {"drag-world 1 2 3 4", "'drag-world' needs X1 Z1 X2 Z2 SECONDS (got 4 values)"},
        {"down 0.5", "'down' needs X Y (got 1 values)"},
        {"move -0.1 0.5", "screen coordinate -0.1 is outside 0..1"},
        {"wait", "'wait' needs SECONDS (got 0 values)"},
        {"wait 1s", "'1s' is not a number"},
        {"wait nan", "'nan' is not a number"},
        {"wait-until", "'wait-until' needs EVENT [TIMEOUT]"},
        {"wait-until battle 0", "the timeout must be above 0 (got 0)"},
        {"wait-until battle soon", "'soon' is not a number"},
        {"expect", "'expect' needs 'phase', 'store', 'button', 'text' or 'report'"},
        {"expect coins 3", "'expect' needs 'phase', 'store', 'button', 'text' or 'report', not 'coins'"},
        {"expect button Go", "'expect button' needs NAME visible|hidden|interactable|disabled"},
        {"expect button Go pressed", "'expect button' needs NAME visible|hidden|interactable|disabled"},
        {"expect text", "'expect text' needs NAME TEXT (NAME may be PARENT/CHILD)"},
        {"expect report ink/used 3", "'expect report' needs POINTER VALUE, the pointer starting with '/' (/ink/used)"},
        {"expect report /ink/used", "'expect report' needs POINTER VALUE, the pointer starting with '/' (/ink/used)"},
        {"store key_level", "'store' needs KEY VALUE"},
        {"store key_level 3", "'store' lines go at the top of the script, before any other command"},
        {"expect phase", "'expect phase' needs one phase name"},
        {"expect phase shop", "unknown phase 'shop' (menu, pregame, battle, gameover)"},
        {"expect store KEY_LEVEL", "'expect store' needs KEY VALUE"},
        {"screenshot", "'screenshot' needs a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript s;
        std::vector<ScriptError> errors;
        EXPECT_FALSE(InputScript::Parse(std::string("# header\n\nwait 1\n") + c.line + "\n", "bad.txt", s, errors));
        // Exactly one error also shows that the good lines around the bad one raise none; the
        // ASSERT guards the access to errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Describe(), std::string("bad.txt:4: ") + c.reason);
    }
}

// What can never finish or never match is refused before the first frame, and
// a monster line is named without being echoed whole.
TEST(InputScriptParse, LimitsOfTheRunAndOfNamesAreCheckedAtParseTime) {
    // One character above the limit of 100 for names. The monster below is 10 x 1048576 = 10485760
    // characters, and 'tap ' in front of it gives the 10485764 in the table.
    const std::string longName(101, 'B');
    const std::string monster(10 << 20, 'x');
    struct Case {
        std::string line;
        std::string reason;
    };
    const Case cases[] = {
        {"wait 121", "121 s is longer than the run can last (120 s)"},
        {"wait 1e30", "1e+30 s is longer than the run can last (120 s)"},
        {"drag 0 0 1 1 500", "500 s is longer than the run can last (120 s)"},
        {"wait-until battle 3600", "3600 s is longer than the run can last (120 s)"},
        {"tap " + longName, "a button name of 101 characters is longer than any (at most 100)"},
        {"wait-until " + longName, "a name of 101 characters is longer than any (at most 100)"},
        {"expect store " + longName + " 1", "a store key of 101 characters is longer than any (at most 100)"},
        {"tap " + monster, "a line of 10485764 characters (at most 1000)"},
        {monster, "a line of 10485760 characters (at most 1000)"},
    };
    // The first script line waits exactly 120 s and must pass, so the limit itself is allowed and
    // only the second line fails, already at 121.
    ScriptLimits limits;
    limits.maxSeconds = 120.f;
    for (const Case& c : cases) {
        // Cut to 60 characters so that a failure does not print the ten-megabyte line.
        SCOPED_TRACE(c.line.substr(0, 60));
        InputScript s;
        std::vector<ScriptError> errors;
        EXPECT_FALSE(InputScript::Parse("wait 120\n" + c.line + "\n", "limits.ink", s, errors, limits));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Describe(), "limits.ink:2: " + c.reason);
    }
    // An unknown command of 900 characters is quoted by its start.
    InputScript s;
    // At 900 characters the line is still under the limit of 1000, so it gets as far as the
    // command lookup and the error has to shorten the word itself.
    std::vector<ScriptError> errors;
    EXPECT_FALSE(InputScript::Parse(std::string(900, 'q') + "\n", "long.ink", s, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_LT(errors[0].Describe().size(), 260u) << errors[0].Describe();
    // A line of vertical tabs and form feeds is blank (it was read past the end of its words).
    errors.clear();
    EXPECT_TRUE(InputScript::Parse("wait 1\n\v\f \v\nwait 2\n", "blank.ink", s, errors));
    EXPECT_EQ(s.commands().size(), 2u);
    // Without --frames the run lasts half an hour of frames.
    errors.clear();
    // Both commands use the full 1800 s, so the limit holds for each command and not for their
    // sum. errors[0] is read only if the parse fails.
    EXPECT_TRUE(InputScript::Parse("wait 1800\nwait-until battle 1800\n", "ok.ink", s, errors)) << errors[0].Describe();
}

TEST(InputScriptParse, EveryErrorIsReportedAndGoodLinesParse) {
    InputScript s;
    std::vector<ScriptError> errors;
    EXPECT_FALSE(InputScript::Parse("tap\nwait 1\nfly\n", "two.txt", s, errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 1);
    EXPECT_EQ(errors[1].line, 3);

    errors.clear();
    // Mixes CRLF and LF line ends and adds a comment after a command. Neither may leak into the
    // parsed text: the tap's source ends at 'Play Button', and as the first line is a comment its
    // line number is 2.
    const char* text =
        "# a demo\r\n"
        "tap Play Button   # the menu's play\r\n"
        "drag-world -5 2 5 2.5 1.5\n"
        "drag 0 0.25 1 0.75 0.5\n"
        "down 0.5 0.5\nmove 0.6 0.5\nup 0.6 0.5\n"
        "wait 0.25\n"
        "wait-until OnBattleOver 90\n"
        "wait-until loaded\n"
        "expect phase gameover\n"
        "expect store key_level 3\n"
        "expect store name Sir Robin\n"
        "screenshot shots/end.png\n";
    ASSERT_TRUE(InputScript::Parse(text, "good.txt", s, errors)) << errors[0].Describe();
    const auto& c = s.commands();
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[0].name, "Play Button");
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[0].source, "tap Play Button");
    EXPECT_EQ(c[1].kind, ScriptCommand::Kind::DragWorld);
    EXPECT_FLOAT_EQ(c[1].args[3], 2.5f);
    // The fifth value of a drag is its duration in seconds.
    EXPECT_FLOAT_EQ(c[2].args[4], 0.5f);
    EXPECT_EQ(c[7].timeout, 90.f);
    // A wait-until without a number gets the default timeout, where the one before it keeps its
    // own 90 s.
    EXPECT_EQ(c[8].timeout, InputScript::kDefaultTimeout);
    // The value is the whole rest of the line, so it may contain spaces.
    EXPECT_EQ(c[11].value, "Sir Robin");
    EXPECT_EQ(c[12].name, "shots/end.png");

    errors.clear();
    EXPECT_FALSE(InputScript::Load("/nonexistent/script.txt", s, errors));
    ASSERT_EQ(errors.size(), 1u);
    // An unreadable file has no line to blame, so the message carries the path alone.
    EXPECT_EQ(errors[0].Describe(), "/nonexistent/script.txt: cannot read the script");
}

namespace {
// Records the finger as the game sees it in Update.
struct FingerProbe : Component {
    std::vector<Vector2> downs, ups;
    int heldFrames = 0;
    // Update comes after the input phase, so the probe sees the finger just as game code does in
    // the same frame.
    void Update() override {
        if (Input::GetMouseButtonDown(0)) downs.push_back(Vector2(Input::mousePosition()));
        if (Input::GetMouseButton(0)) ++heldFrames;
        if (Input::GetMouseButtonUp(0)) ups.push_back(Vector2(Input::mousePosition()));
    }
};

// A canvas with a test button that counts its clicks into a fake store.
struct ScriptRun : ::testing::Test {
    // Declared first because the two systems below are added to its engine while the members are
    // initialised; it is also destroyed last.
    CoreTestEnv env;
    // The engine owns the systems and the fixture keeps references. Both get the same 540x960
    // screen, so finger pixels and UI pixels agree.
    InputSystem& input = env.engine.AddSystem(std::make_unique<InputSystem>(540, 960));
    UISystem& ui = env.engine.AddSystem(std::make_unique<UISystem>(540, 960));
    std::map<std::string, std::string> store;
    std::string phase = "menu";
    std::vector<std::string> shots;
    // Hooks() copies this at the start of a Run, so a test has to set it before calling Run.
    std::function<std::optional<std::string>(const std::string&, std::string*)> reportValue;
    Button* button = nullptr;
    GameObject* canvasObject = nullptr;
    FingerProbe* probe = nullptr;

    ScriptRun() {
        canvasObject = &env.scene().CreateGameObject("Canvas");
        canvasObject->AddComponent<Canvas>();
        RectTransform& rt = RectTransform::Create(env.scene(), "TestButton", &canvasObject->transform());
        rt.sizeDelta = {300, 120};
        rt.anchoredPosition = {0, -400};
        // Raycasts look for graphics, so without an Image the button would offer nothing to hit.
        rt.gameObject().AddComponent<Image>();
        button = &rt.gameObject().AddComponent<Button>();
        // A missing key counts as 0, so the first click stores "1". The click also moves the phase
        // to pregame, which later checks in the tests rely on.
        button->onClick.Add([this] {
            store["clicks"] = std::to_string(std::stoi(store.count("clicks") ? store["clicks"] : "0") + 1);
            phase = "pregame";
        });
        probe = &env.scene().CreateGameObject("probe").AddComponent<FingerProbe>();
    }

    // The lambdas capture the fixture and read it when called, so a script sees a phase or store
    // value changed by its own earlier commands.
    ScriptHooks Hooks() {
        ScriptHooks h;
        h.currentPhase = [this] { return phase; };
        h.storeValue = [this](const std::string& k) -> std::optional<std::string> {
            auto it = store.find(k);
            // No value is different from a wrong one: it leads to the message that the key is not
            // set.
            if (it == store.end()) return std::nullopt;
            return it->second;
        };
        // No file is written. A name containing 'readonly' plays the failing disk, and other names
        // are noted in shots.
        h.screenshot = [this](const std::string& f, std::string* err) {
            if (f.find("readonly") != std::string::npos) {
                *err = "permission denied";
                return false;
            }
            shots.push_back(f);
            return true;
        };
        h.worldToScreen = [](const Vector3& w) -> std::optional<Vector2> {
            if (w.z < -40.f) return std::nullopt;
            return Vector2(270.f + w.x * 10.f, 480.f + w.z * 10.f);
        };
        h.reportValue = reportValue;
        return h;
    }

    // Parses and runs until the script ends (or maxFrames); returns the result.
    ScriptResult Run(const std::string& text, int maxFrames = 2000,
                     const std::function<void(InputScriptRunner&)>& setup = nullptr) {
        InputScript script;
        std::vector<ScriptError> errors;
        EXPECT_TRUE(InputScript::Parse(text, "test.txt", script, errors));
        auto& runner = env.engine.AddSystem(std::make_unique<InputScriptRunner>(env.engine, script, Hooks()));
        // Runs before Validate, so events and conditions added here are already known when the
        // names are checked.
        if (setup) setup(runner);
        EXPECT_TRUE(runner.Validate().empty());
        // The frame cap keeps a script that never ends from hanging the test; 2000 frames are
        // about 33 s at 60 frames a second.
        for (int i = 0; i < maxFrames && !runner.finished(); ++i) env.Frames(1);
        return runner.result();
    }
};
}  // namespace

TEST_F(ScriptRun, TapsTheTestButtonAndChecksTheEffect) {
    // The store holds "2" while the script expects 2.0, so this passes only if the two are
    // compared as numbers. The second phase line checks that the click handler has run by the time
    // the tap command is over.
    const ScriptResult r = Run(
        "expect phase menu\n"
        "tap TestButton\n"
        "expect store clicks 1\n"
        "expect phase pregame\n"
        "tap TestButton\n"
        "expect store clicks 2.0\n"
        "screenshot after.png\n");
    EXPECT_EQ(r.status, ScriptResult::Status::Passed) << r.Describe();
    EXPECT_EQ(store["clicks"], "2");
    EXPECT_EQ(shots, std::vector<std::string>{"after.png"});
    // The taps went through the real input path, at the button's centre.
    ASSERT_EQ(probe->downs.size(), 2u);
    // y 280 is 200 pixels below the middle of the screen (480), although the button is placed at
    // -400: canvas units are half a pixel here.
    EXPECT_EQ(probe->downs[0], Vector2(270.f, 280.f));
}

TEST_F(ScriptRun, FailuresEndTheRunNamingTheLine) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        const char* script;
        int line;
        const char* message;
    };
    // Lives outside the table because two rows share it: the covered row sets it and the store
    // mismatch row hides it again.
    GameObject* cover = nullptr;
    // The rows depend on their order, since all use the same fixture and each setup starts from
    // what the row before left. The button is switched off, then on but not interactable, then
    // interactable but covered. Only the store mismatch row gets a tap through, which is why
    // clicks is 1 there and the game is in pregame in the phase row. Moving or removing a row
    // changes what the later ones see.
    const Case cases[] = {
        {"missing button", [] {}, "wait 0.1\ntap Nope\n", 2, "no button named 'Nope'"},
        {"inactive button", [&] { button->gameObject().SetActive(false); }, "tap TestButton\n", 1,
         "button 'TestButton' is not active"},
        {"non-interactable button",
         [&] {
             button->gameObject().SetActive(true);
             button->SetInteractable(false);
         },
         "tap TestButton\n", 1, "button 'TestButton' is not interactable"},
        {"covered button",
         [&] {
             button->SetInteractable(true);
             RectTransform& rt = RectTransform::Create(env.scene(), "Popup", &canvasObject->transform());
             // Fills the canvas and was created after the button, so it is drawn on top and takes
             // the raycast.
             rt.Stretch();
             rt.gameObject().AddComponent<Image>();
             cover = &rt.gameObject();
         },
         "tap TestButton\n", 1, "button 'TestButton' is covered by 'Popup'"},
        {"store mismatch", [&] { cover->SetActive(false); }, "tap TestButton\nexpect store clicks 5\n", 2,
         "store key 'clicks' is 1, expected 5"},
        {"missing store key", [] {}, "expect store coins 100\n", 1, "store key 'coins' is not set (expected 100)"},
        {"phase mismatch", [] {}, "expect phase battle\n", 1, "expected phase battle, the game is in pregame"},
        {"timeout", [] {}, "wait-until battle 0.5\n", 1, "timed out after 0.5 s waiting for 'battle'"},
        {"screenshot failure", [] {}, "screenshot readonly/x.png\n", 1,
         "screenshot 'readonly/x.png' failed: permission denied"},
        {"world point out of view", [] {}, "drag-world 0 -50 0 0 1\n", 1,
         "world point (0, -50) is not in view of the camera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called right before its own script, not while the table is built, so that cover is set
        // by the time it is used.
        c.setup();
        const ScriptResult r = Run(c.script);
        EXPECT_EQ(r.status, ScriptResult::Status::Failed);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.message, c.message);
        // rfind with position 0 tests for a prefix: Describe has to begin with file, line and
        // message but may add more after them.
        EXPECT_EQ(r.Describe().rfind("test.txt:" + std::to_string(c.line) + ": " + c.message, 0), 0u) << r.Describe();
    }
}

TEST_F(ScriptRun, StoreLinesButtonsLabelsAndTheReport) {
    InputScript script;
    std::vector<ScriptError> errors;
    ASSERT_TRUE(InputScript::Parse("# saved values first\nstore key_level 4\nstore item_9 1\nstore name Ada Lovelace\n"
                                   "wait 0.1\n",
                                   "s.txt", script, errors));
    // The store lines are handed out apart from running the script, in script order, which lets
    // saved values be set before the game starts.
    const auto lines = script.storeLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].name, "name");
    EXPECT_EQ(lines[2].value, "Ada Lovelace");

    // Two labels share the name Count, one under the button and one on the canvas. PARENT/CHILD
    // picks the first without doubt, and the bare name is tested while both are active and again
    // when only the second is.
    RectTransform& label = RectTransform::Create(env.scene(), "Count", &button->transform());
    label.gameObject().AddComponent<Text>().SetText("12");
    RectTransform& other = RectTransform::Create(env.scene(), "Count", &canvasObject->transform());
    other.gameObject().AddComponent<Text>().SetText("other");
    // Plays the report: two known pointers, and for others no value plus a reason in err.
    auto hooks = [](const std::string& p, std::string* err) -> std::optional<std::string> {
        if (p == "/ink/used") return std::string("7");
        if (p == "/ink/current") return std::string("Shield_Man");
        *err = "no such value";
        return std::nullopt;
    };
    auto run = [&](const std::string& text) {
        return Run(text, 2000, [&](InputScriptRunner&) {});
    };
    // The report hook comes through Hooks(); set it for these runs.
    reportValue = hooks;
    // Covers both kinds of report value: 7 against 7.0 matches as a number, Shield_Man as text.
    ScriptResult r = run(
        "expect button TestButton visible\nexpect button TestButton interactable\n"
        "expect text TestButton/Count 12\nexpect text Count 12\nexpect report /ink/used 7.0\n"
        "expect report /ink/current Shield_Man\n");
    EXPECT_EQ(r.status, ScriptResult::Status::Passed) << r.Describe();
    button->SetInteractable(false);
    EXPECT_EQ(run("expect button TestButton disabled\n").status, ScriptResult::Status::Passed);
    r = run("expect button TestButton interactable\n");
    EXPECT_EQ(r.message, "button 'TestButton' is disabled, expected interactable");
    // The button is still not interactable from above, yet once inactive it has to be reported as
    // hidden, not as disabled.
    button->gameObject().SetActive(false);
    EXPECT_EQ(run("expect button TestButton hidden\n").status, ScriptResult::Status::Passed);
    r = run("expect button TestButton visible\n");
    EXPECT_EQ(r.message, "button 'TestButton' is hidden, expected visible");
    // A button that does not exist is an error even when hidden is expected, so a misspelt name
    // cannot pass.
    r = run("expect button Nope hidden\n");
    EXPECT_EQ(r.message, "no button named 'Nope'");
    // Switching the button off took its child label with it, so the bare name that gave 12 before
    // now finds the canvas label.
    r = run("expect text Count 13\n");
    EXPECT_EQ(r.message, "label 'Count' says 'other', expected '13'") << "the active one wins";
    r = run("expect text Missing 1\n");
    EXPECT_EQ(r.message, "no label named 'Missing'");
    r = run("expect report /ink/used 8\n");
    EXPECT_EQ(r.message, "report /ink/used is 7, expected 8");
    // The reason the hook left in err becomes the end of the message.
    r = run("expect report /army/0/id 1\n");
    EXPECT_EQ(r.message, "report /army/0/id: no such value");
}

TEST_F(ScriptRun, DragsMoveTheFingerAlongScreenAndWorldPoints) {
    const ScriptResult r = Run(
        "drag 0.1 0.2 0.9 0.2 0.5\n"
        "drag-world -5 2 5 2 1\n"
        "down 0.5 0.5\nmove 0.75 0.5\nup 0.75 0.5\n");
    ASSERT_EQ(r.status, ScriptResult::Status::Passed) << r.Describe();
    // Each of the three gestures must press and lift exactly once, whether it is a single drag
    // command or separate down, move and up lines.
    ASSERT_EQ(probe->downs.size(), 3u);
    ASSERT_EQ(probe->ups.size(), 3u);
    // Screen units from the top-left: (0.1, 0.2) is 54 px right, 768 px up.
    EXPECT_EQ(probe->downs[0], Vector2(54.f, 768.f));
    EXPECT_EQ(probe->ups[0], Vector2(486.f, 768.f));
    // World points go through the fixture's camera: x is 270 - 5 x 10 = 220 and y is 480 + 2 x 10
    // = 500. The end at x 5 gives 320.
    EXPECT_EQ(probe->downs[1], Vector2(220.f, 500.f));
    EXPECT_EQ(probe->ups[1], Vector2(320.f, 500.f));
    EXPECT_EQ(probe->ups[2], Vector2(405.f, 480.f));
    // Held for the drags' durations (0.5 s + 1 s at 60 frames a second) and the down/move/up.
    EXPECT_NEAR(probe->heldFrames, 30 + 60 + 2, 3);
}

TEST_F(ScriptRun, WaitsCountGameTimeAndEventsLatch) {
    // wait 1 at time scale 2: half a second of real frames.
    Time::SetTimeScale(2.f);
    const long before = Time::frameCount();
    ScriptResult r = Run("wait 1\n");
    EXPECT_EQ(r.status, ScriptResult::Status::Passed);
    // 1 s of game time at scale 2 is 0.5 s, or 30 frames, with one more for the script to finish;
    // the tolerance allows for where the wait starts.
    EXPECT_NEAR(static_cast<double>(Time::frameCount() - before), 31.0, 2.0);
    // The time scale is global, so it is put back before the runs below, whose timeouts count on
    // normal speed.
    Time::SetTimeScale(1.f);

    // An event fired before the wait still counts; then it is consumed.
    r = Run("wait-until OnBattleOver 1\nwait-until OnBattleOver 0.5\n", 2000, [](InputScriptRunner& run) {
        run.events().AddEvent("OnBattleOver");
        run.events().Fire("OnBattleOver");
    });
    EXPECT_EQ(r.status, ScriptResult::Status::Failed);
    EXPECT_EQ(r.line, 2);

    // Conditions are polled; phases come from the hook.
    bool loaded = false;
    int frames = 0;
    phase = "battle";
    r = Run("wait-until loaded 5\nwait-until menu 1\n", 2000, [&](InputScriptRunner& run) {
        // Turns true on the eleventh poll, so the wait passes only if the condition is asked again
        // and again.
        run.events().AddCondition("loaded", [&] { return ++frames > 10 ? (loaded = true) : false; });
    });
    EXPECT_EQ(r.status, ScriptResult::Status::Failed);  // the phase is not menu
    EXPECT_TRUE(loaded);
    EXPECT_EQ(r.line, 2);
    phase = "menu";
    // The phase is already menu, so the wait is met by the current state and needs no change of
    // phase.
    EXPECT_EQ(Run("wait-until menu 1\n").status, ScriptResult::Status::Passed);
}

// Parse accepts any event name, because names become known only when events are added to a runner;
// Validate is the later check. Of the three names, battle is known as a phase, OnLevelIsLoaded is
// added below, and only nothing remains.
TEST_F(ScriptRun, ValidateNamesUnknownEventsBeforeRunning) {
    InputScript script;
    std::vector<ScriptError> errors;
    ASSERT_TRUE(InputScript::Parse("wait-until battle\nwait-until OnLevelIsLoaded\nwait-until nothing 3\n", "v.txt",
                                   script, errors));
    // Built directly and not added to the engine, so no frame runs and the problem is found before
    // any command is played.
    InputScriptRunner runner(env.engine, script, Hooks());
    runner.events().AddEvent("OnLevelIsLoaded");
    const auto problems = runner.Validate();
    ASSERT_EQ(problems.size(), 1u);
    // The message lists what would have been accepted, the phases first and then the added events.
    EXPECT_EQ(problems[0].Describe(),
              "v.txt:3: unknown event 'nothing' (known: menu, pregame, battle, gameover, OnLevelIsLoaded)");
}

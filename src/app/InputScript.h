#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class Button;
class Engine;

// Input scripts drive the game as a player would (tests, demos, bug
// reports). One command per line; docs/input-scripts.md is the reference.

// A line that cannot be parsed or checked: "FILE:LINE: reason".
struct ScriptError {
    std::string file;
    int line = 0;  // 0: the whole file
    std::string reason;
    std::string Describe() const;
};

struct ScriptCommand {
    enum class Kind {
        Tap, DragWorld, Drag, Down, Move, Up, Wait, WaitUntil, ExpectPhase, ExpectStore, Screenshot,
        Store, ExpectButton, ExpectText, ExpectReport, Dev
    };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string source;  // the line as written, without its comment
    std::string name;    // button, event, phase, store key, label, report pointer or file
    std::string value;   // store, expect store / button / text / report
    float args[5] = {};  // coordinates and seconds, in the order written
    float timeout = 0;   // wait-until
};

// What a script may ask for, checked when it is parsed.
struct ScriptLimits {
    float maxSeconds = 1800.f;  // no wait, drag or time-out longer than the run can last
};

class InputScript {
public:
    static constexpr float kDefaultTimeout = 30.f;
    // Longer than any button, event or key; longer lines and files are refused.
    static constexpr std::size_t kMaxName = 100, kMaxLine = 1000, kMaxBytes = std::size_t{1} << 20;

    // Parses every line; returns false with one error per bad line.
    static bool Parse(const std::string& text, const std::string& fileName, InputScript& out,
                      std::vector<ScriptError>& errors, const ScriptLimits& limits = {});
    static bool Load(const std::string& path, InputScript& out, std::vector<ScriptError>& errors,
                     const ScriptLimits& limits = {});

    const std::string& fileName() const { return m_file; }
    const std::vector<ScriptCommand>& commands() const { return m_commands; }
    // The `store KEY VALUE` lines of the script's top, to be written before the first frame.
    std::vector<ScriptCommand> storeLines() const;

private:
    std::string m_file;
    std::vector<ScriptCommand> m_commands;
};

// What wait-until can wait for. A condition is a state polled each frame
// ("battle" while the battle runs); an event is something the game fires
// ("OnBattleOver"): it counts when it fired since the script started or
// since the last wait-until that consumed it. The phases menu, pregame,
// battle and gameover are conditions on the current phase unless the game
// registers its own.
class ScriptEvents {
public:
    void AddCondition(const std::string& name, std::function<bool()> holds);
    void AddEvent(const std::string& name);
    // Records one firing; an unregistered name becomes an event.
    void Fire(const std::string& name);
    bool Has(const std::string& name) const;
    std::vector<std::string> Names() const;

    // Runner use: true when satisfied (consumes the event's firings).
    bool Poll(const std::string& name, const std::function<std::string()>& currentPhase);

private:
    std::map<std::string, std::function<bool()>> m_conditions;
    std::map<std::string, int> m_events;  // firings not yet consumed
};

// The game-specific answers the runner needs; the app wires them.
struct ScriptHooks {
    // "menu", "pregame", "battle" or "gameover".
    std::function<std::string()> currentPhase;
    // The stored value as text, or none when the key is absent.
    std::function<std::optional<std::string>(const std::string& key)> storeValue;
    // Writes the current frame; false with a reason on failure.
    std::function<bool(const std::string& file, std::string* error)> screenshot;
    // A world point through the active camera to window pixels (bottom-left
    // origin), or none without a camera or behind it.
    std::function<std::optional<Vector2>(const Vector3& world)> worldToScreen;
    // The live run report's value at a JSON pointer (strings without quotes,
    // objects and arrays as JSON), or none with a reason.
    std::function<std::optional<std::string>(const std::string& pointer, std::string* error)> reportValue;
    // Runs the developer overlay's action of that label; false when there is none.
    std::function<bool(const std::string& label)> devAction;
};

struct ScriptResult {
    enum class Status { Running, Passed, Failed };
    Status status = Status::Running;
    std::string file;
    int line = 0;
    std::string command;  // the failing line as written
    std::string message;
    // "FILE:LINE: message (command)" for a failure, "FILE: passed" otherwise.
    std::string Describe() const;
};

// Runs a script in the engine's input phase, before the InputSystem applies
// the finger events it injects. Every command takes at least one frame; a tap
// presses in one frame, lifts in the next and checks the click in a third.
// Drags move the finger on real (unscaled) time, wait counts game time,
// wait-until times out on real time. The first failure ends the run.
class InputScriptRunner : public EngineSystem {
public:
    static constexpr int kOrder = -200;

    InputScriptRunner(Engine& engine, InputScript script, ScriptHooks hooks);
    ~InputScriptRunner() override;

    int order() const override { return kOrder; }
    void OnInput() override;

    ScriptEvents& events() { return m_events; }
    // Checks what parsing cannot: every wait-until names a known condition or
    // event. Call after the game registered its events, before the first frame.
    std::vector<ScriptError> Validate() const;

    const ScriptResult& result() const { return m_result; }
    bool finished() const { return m_result.status != ScriptResult::Status::Running; }
    // The line of the command running now (0 when done).
    int currentLine() const;
    // Called once when the run passes or fails.
    std::function<void(const ScriptResult&)> onFinished;

private:
    // Runs one frame of the current command; true when it is done.
    bool Step(const ScriptCommand& c);
    bool StepTap(const ScriptCommand& c);
    void ExpectButton(const ScriptCommand& c);
    void ExpectText(const ScriptCommand& c);
    void ExpectReport(const ScriptCommand& c);
    bool StepDrag(const ScriptCommand& c);
    void Fail(const ScriptCommand& c, std::string message);
    void Finish(ScriptResult::Status status);
    void Inject(int kind, Vector2 screen);
    Vector2 ScreenPoint(float x, float y) const;
    std::optional<Vector2> DragPoint(const ScriptCommand& c, float t, std::string* error) const;

    Engine* m_engine;
    InputScript m_script;
    ScriptHooks m_hooks;
    ScriptEvents m_events;
    ScriptResult m_result;
    size_t m_index = 0;
    // State of the running command.
    int m_phase = 0;
    float m_elapsed = 0.f;
    int m_clicks = 0;
    unsigned long long m_clickHandle = 0;
    Ref<Button> m_tapButton;
};

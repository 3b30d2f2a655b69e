/*
 * Turns a text script into a list of checked commands and plays them against the running engine,
 * one step per OnInput call. Parse settles syntax, number ranges and lengths up front, so the
 * runner can read a ScriptCommand's fields without checking them again. During the run, finger
 * commands become injected input, while expectations compare the scene or the hooks' answers with
 * the script's text. ScriptEvents sits between the two sides: the game registers and fires names,
 * and wait-until polls them. Events are registered first, then Validate runs, then the frames
 * start. Progress lives in m_index, m_phase and m_elapsed between frames, and a failure goes
 * through Fail to Finish, which fixes the result.
 */
#include "InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace {
// The names `expect phase` accepts. ScriptEvents also falls back on them when the game registered
// nothing under the same name.
const char* const kPhases[] = {"menu", "pregame", "battle", "gameover"};

bool IsPhase(const std::string& s) {
    for (const char* p : kPhases)
        if (s == p) return true;
    return false;
}

// '\r' is in the set because Load reads in binary mode, so lines of a CRLF file still end in one.
// Text made of blanks alone gives an empty string.
std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// '#' starts a comment at the line's start or after a space.
std::string StripComment(const std::string& s) {
    // A '#' inside a word is kept: "tap Slot#2" stays whole, while "tap Slot #2" is cut to "tap
    // Slot ".
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
    return s;
}

// Runs of blanks collapse here, so the words serve for counting and for single-word fields. Values
// that may contain spaces are taken with Rest instead.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The text after the first `skip` words.
std::string Rest(const std::string& s, int skip) {
    // Each round skips blanks and then one word, leaving i at the blank behind it. Rest("store
    // title Big  Cat", 2) gives "Big  Cat" with its inner double space intact. If the line ends
    // within the skipped words the result is empty, which callers use to detect a missing
    // argument.
    size_t i = 0;
    for (int k = 0; k < skip; ++k) {
        i = s.find_first_not_of(" \t", i);
        i = s.find_first_of(" \t", i);
        if (i == std::string::npos) return {};
    }
    return Trim(s.substr(i));
}

// The whole word must be a finite number: "1.5s" fails because characters are left over, and "inf"
// and "nan" parse but fail the last test. `out` may have been written even when the result is
// false, so callers drop the command then.
bool Number(const std::string& w, float& out) {
    const char* end = w.data() + w.size();
    auto [p, ec] = std::from_chars(w.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Lets "100" match "100.0". The tolerance is relative with a floor of 1: 2000 and 2000.1 are equal
// (0.1 against 0.2), and 0.5 and 0.50005 are too. Text such as "50%" leaves characters behind and
// counts as no number, so it can match only through the callers' exact string comparison. The
// empty check is needed because strtod stops at the terminator of an empty string, just as it does
// after a complete number.
bool NumbersEqual(const std::string& a, const std::string& b) {
    char* ea = nullptr;
    char* eb = nullptr;
    const double x = std::strtod(a.c_str(), &ea);
    const double y = std::strtod(b.c_str(), &eb);
    if (a.empty() || b.empty() || *ea || *eb) return false;
    return std::fabs(x - y) <= 1e-4 * std::max({1.0, std::fabs(x), std::fabs(y)});
}

// Stream formatting keeps messages short: 30 prints as "30", where std::to_string would give
// "30.000000".
std::string Format(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

std::string ScriptError::Describe() const {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + reason : file + ": " + reason;
}

// Message and command are cut separately, so a long label or report value cannot push the command
// out of the log line.
std::string ScriptResult::Describe() const {
    if (status == Status::Passed) return file + ": passed";
    if (status == Status::Running) return file + ": running";
    return file + ":" + std::to_string(line) + ": " + CutText(message, 300) +
           (command.empty() ? "" : " (" + CutText(command, 120) + ")");
}

// A bad line is reported and skipped, and parsing goes on, so one pass collects the errors of the
// whole script. `out` still holds the good commands when the result is false, so callers must
// check the result before running it.
bool InputScript::Parse(const std::string& text, const std::string& fileName, InputScript& out,
                        std::vector<ScriptError>& errors, const ScriptLimits& limits) {
    out = InputScript{};
    out.m_file = fileName;
    // `errors` may already hold entries from elsewhere; success means that this call added none.
    const size_t before = errors.size();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before any `continue`, so blank, comment and refused lines keep the numbers in
        // step with the file.
        ++lineNo;
        auto fail = [&](const std::string& reason) { errors.push_back({fileName, lineNo, CutText(reason, 200)}); };
        // Measured on the raw line, so a long comment counts too. The check comes before any
        // splitting or copying into a command.
        if (raw.size() > kMaxLine) {
            fail("a line of " + std::to_string(raw.size()) + " characters (at most " + std::to_string(kMaxLine) + ")");
            continue;
        }
        // The comment goes first, so that the blanks in front of '#' are trimmed as well.
        const std::string line = Trim(StripComment(raw));
        if (line.empty()) continue;
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;  // only blanks Trim does not know (\v, \f)
        const std::string& cmd = w[0];
        ScriptCommand c;
        c.line = lineNo;
        c.source = line;
        // Reads `count` numbers after the command word(s); false after reporting.
        auto numbers = [&](size_t first, int count, const char* usage) {
            // The count must match exactly; extra values are refused like missing ones. "drag 0.1
            // 0.2 0.3 0.4" reports 4 values where 5 are needed. A larger `count` than five would
            // also need a larger ScriptCommand::args.
            if (w.size() != first + static_cast<size_t>(count)) {
                fail("'" + cmd + "' needs " + usage + " (got " + std::to_string(w.size() - first) + " values)");
                return false;
            }
            for (int i = 0; i < count; ++i)
                if (!Number(w[first + static_cast<size_t>(i)], c.args[i])) {
                    fail("'" + w[first + static_cast<size_t>(i)] + "' is not a number");
                    return false;
                }
            return true;
        };
        // Checks the half-open range [from, to), so a drag can test its four coordinates with (0,
        // 4) and leave the seconds in args[4] alone. World coordinates do not pass through here.
        auto screen = [&](int from, int to) {
            for (int i = from; i < to; ++i)
                if (c.args[i] < 0.f || c.args[i] > 1.f) {
                    fail("screen coordinate " + Format(c.args[i]) + " is outside 0..1");
                    return false;
                }
            return true;
        };
        // Zero is allowed: `wait 0` ends in its first frame, and a drag of 0 seconds jumps to its
        // end point in the frame after the press.
        auto seconds = [&](float s) {
            if (s < 0.f) fail("seconds must not be negative (got " + Format(s) + ")");
            if (s > limits.maxSeconds)
                fail(Format(s) + " s is longer than the run can last (" + Format(limits.maxSeconds) + " s)");
            return s >= 0.f && s <= limits.maxSeconds;
        };
        auto name = [&](const std::string& n, const char* what) {
            if (n.size() > kMaxName)
                fail("a " + std::string(what) + " of " + std::to_string(n.size()) + " characters is longer than any (at most " +
                     std::to_string(kMaxName) + ")");
            return n.size() <= kMaxName;
        };

        if (cmd == "store") {
            // Saved values come first: they are written before the first frame.
            c.kind = ScriptCommand::Kind::Store;
            if (w.size() < 3) {
                fail("'store' needs KEY VALUE");
                continue;
            }
            // Looking at the last accepted command is enough: a store line gets in only when the
            // list is empty or ends in another store line, so the stores form one block at the
            // front. storeLines relies on that. A refused line is not in the list and does not
            // count as a command before the store.
            if (!out.m_commands.empty() && out.m_commands.back().kind != ScriptCommand::Kind::Store) {
                fail("'store' lines go at the top of the script, before any other command");
                continue;
            }
            c.name = w[1];
            // The key is a single word, but the value is the rest of the line and may contain
            // spaces.
            c.value = Rest(line, 2);
            if (!name(c.name, "store key")) continue;
        } else if (cmd == "tap") {
            c.kind = ScriptCommand::Kind::Tap;
            c.name = Rest(line, 1);
            if (c.name.empty()) {
                fail("'tap' needs a button name");
                continue;
            }
            if (!name(c.name, "button name")) continue;
        } else if (cmd == "drag-world") {
            c.kind = ScriptCommand::Kind::DragWorld;
            // The order of the tests matters: args[4] has been read only if `numbers` succeeded.
            if (!numbers(1, 5, "X1 Z1 X2 Z2 SECONDS") || !seconds(c.args[4])) continue;
        } else if (cmd == "drag") {
            c.kind = ScriptCommand::Kind::Drag;
            if (!numbers(1, 5, "X1 Y1 X2 Y2 SECONDS") || !screen(0, 4) || !seconds(c.args[4])) continue;
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            c.kind = cmd == "down" ? ScriptCommand::Kind::Down : cmd == "move" ? ScriptCommand::Kind::Move : ScriptCommand::Kind::Up;
            if (!numbers(1, 2, "X Y") || !screen(0, 2)) continue;
        } else if (cmd == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            if (!numbers(1, 1, "SECONDS") || !seconds(c.args[0])) continue;
        } else if (cmd == "wait-until") {
            c.kind = ScriptCommand::Kind::WaitUntil;
            if (w.size() < 2 || w.size() > 3) {
                fail("'wait-until' needs EVENT [TIMEOUT]");
                continue;
            }
            c.name = w[1];
            if (!name(c.name, "name")) continue;
            // The default is lowered to fit the run: with maxSeconds at 10 the time-out is 10 s,
            // not 30. A time-out written in the script is refused instead when it is too long.
            c.timeout = std::min(kDefaultTimeout, limits.maxSeconds);
            if (w.size() == 3) {
                if (!Number(w[2], c.timeout)) {
                    fail("'" + w[2] + "' is not a number");
                    continue;
                }
                // Unlike `wait`, zero is refused here, since the wait would fail on its first poll
                // unless the event had already come.
                if (c.timeout <= 0.f) {
                    fail("the timeout must be above 0 (got " + w[2] + ")");
                    continue;
                }
                if (!seconds(c.timeout)) continue;
            }
        } else if (cmd == "expect") {
            const std::string what = w.size() > 1 ? w[1] : "";
            if (what == "phase") {
                c.kind = ScriptCommand::Kind::ExpectPhase;
                if (w.size() != 3) {
                    fail("'expect phase' needs one phase name");
                    continue;
                }
                c.name = w[2];
                // Phase names are fixed, so they can be checked while parsing. Event names depend
                // on what the game registers and are left to Validate.
                if (!IsPhase(c.name)) {
                    fail("unknown phase '" + c.name + "' (menu, pregame, battle, gameover)");
                    continue;
                }
            } else if (what == "store") {
                c.kind = ScriptCommand::Kind::ExpectStore;
                if (w.size() < 4) {
                    fail("'expect store' needs KEY VALUE");
                    continue;
                }
                c.name = w[2];
                c.value = Rest(line, 3);
                if (!name(c.name, "store key")) continue;
            } else if (what == "button") {
                c.kind = ScriptCommand::Kind::ExpectButton;
                static const char* const states[] = {"visible", "hidden", "interactable", "disabled"};
                // The state is the last word, because the button name before it may have several
                // words.
                if (w.size() < 4 || std::find(std::begin(states), std::end(states), w.back()) == std::end(states)) {
                    fail("'expect button' needs NAME visible|hidden|interactable|disabled");
                    continue;
                }
                c.value = w.back();
                // Cuts the state off the end of the text. For "expect button Play Again hidden"
                // the rest is "Play Again hidden", 17 characters; dropping the 6 of "hidden"
                // leaves "Play Again ", and Trim removes the last blank.
                c.name = Trim(Rest(line, 2).substr(0, Rest(line, 2).size() - c.value.size()));
                if (!name(c.name, "button name")) continue;
            } else if (what == "text") {
                c.kind = ScriptCommand::Kind::ExpectText;
                // Three words are enough: "expect text Title" leaves the value empty and so checks
                // that the label shows nothing.
                if (w.size() < 3) {
                    fail("'expect text' needs NAME TEXT (NAME may be PARENT/CHILD)");
                    continue;
                }
                c.name = w[2];
                c.value = Rest(line, 3);
                if (!name(c.name, "label name")) continue;
            } else if (what == "report") {
                c.kind = ScriptCommand::Kind::ExpectReport;
                if (w.size() < 4 || w[2].empty() || w[2][0] != '/') {
                    fail("'expect report' needs POINTER VALUE, the pointer starting with '/' (/ink/used)");
                    continue;
                }
                c.name = w[2];
                c.value = Rest(line, 3);
                if (!name(c.name, "report pointer")) continue;
            } else {
                fail("'expect' needs 'phase', 'store', 'button', 'text' or 'report'" +
                     (what.empty() ? std::string() : ", not '" + what + "'"));
                continue;
            }
        } else if (cmd == "screenshot") {
            c.kind = ScriptCommand::Kind::Screenshot;
            c.name = Rest(line, 1);
            if (c.name.empty()) {
                fail("'screenshot' needs a file name");
                continue;
            }
        } else if (cmd == "dev") {
            c.kind = ScriptCommand::Kind::Dev;
            c.name = Rest(line, 1);
            if (c.name.empty()) {
                fail("'dev' needs an action name");
                continue;
            }
            if (!name(c.name, "action name")) continue;
        } else {
            fail("unknown command '" + cmd + "'");
            continue;
        }
        // Reached only by lines that passed their checks; each refusal above leaves through
        // `continue`.
        out.m_commands.push_back(std::move(c));
    }
    return errors.size() == before;
}

// Stopping at the first other command loses nothing, since Parse refuses store lines further down.
std::vector<ScriptCommand> InputScript::storeLines() const {
    std::vector<ScriptCommand> out;
    for (const ScriptCommand& c : m_commands) {
        if (c.kind != ScriptCommand::Kind::Store) break;
        out.push_back(c);
    }
    return out;
}

// When the file cannot be read or is too large, `out` is left as it was; it is reset only once
// Parse starts.
bool InputScript::Load(const std::string& path, InputScript& out, std::vector<ScriptError>& errors,
                       const ScriptLimits& limits) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({path, 0, "cannot read the script"});
        return false;
    }
    // At most one byte past the limit is read, whatever the file is.
    std::string text(kMaxBytes + 1, '\0');
    // A file shorter than the buffer makes the read stop early, so gcount, not the stream state,
    // tells how much text there is. A file of exactly kMaxBytes passes; one more byte fills the
    // buffer and trips the check below.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        errors.push_back({path, 0, "the script is larger than " + std::to_string(kMaxBytes >> 20) + " MiB"});
        return false;
    }
    return Parse(text, path, out, errors, limits);
}

// ---------------------------------------------------------------- events

void ScriptEvents::AddCondition(const std::string& name, std::function<bool()> holds) {
    // Registering a name again replaces its earlier condition.
    m_conditions[name] = std::move(holds);
}

// try_emplace keeps an existing count, so registering a name after it has fired does not lose the
// firings.
void ScriptEvents::AddEvent(const std::string& name) { m_events.try_emplace(name, 0); }

void ScriptEvents::Fire(const std::string& name) { ++m_events[name]; }

// Accepts the same three sources that Poll consults, so a name that passes Validate is one Poll
// can look up.
bool ScriptEvents::Has(const std::string& name) const {
    return m_conditions.count(name) || m_events.count(name) || IsPhase(name);
}

// Lists a name once even if it is registered in several places: phases first, then other
// conditions, then events not listed yet. The result feeds the "known" list in Validate's message.
std::vector<std::string> ScriptEvents::Names() const {
    std::vector<std::string> out(std::begin(kPhases), std::end(kPhases));
    for (auto& [k, v] : m_conditions)
        if (!IsPhase(k)) out.push_back(k);
    for (auto& [k, v] : m_events)
        if (!IsPhase(k) && !m_conditions.count(k)) out.push_back(k);
    return out;
}

// A condition hides an event of the same name, and both hide the built-in phase. Conditions are
// only read and can satisfy several waits in a row. An event's firings are consumed together:
// after three firings one wait passes, and the next needs a new firing. An empty condition or a
// missing phase callback counts as not satisfied.
bool ScriptEvents::Poll(const std::string& name, const std::function<std::string()>& currentPhase) {
    if (auto it = m_conditions.find(name); it != m_conditions.end()) return it->second && it->second();
    if (auto it = m_events.find(name); it != m_events.end()) {
        if (it->second == 0) return false;
        it->second = 0;
        return true;
    }
    if (IsPhase(name)) return currentPhase && currentPhase() == name;
    return false;
}

// ---------------------------------------------------------------- runner

InputScriptRunner::InputScriptRunner(Engine& engine, InputScript script, ScriptHooks hooks)
    : m_engine(&engine), m_script(std::move(script)), m_hooks(std::move(hooks)) {
    // Read from m_script, because the `script` parameter has been moved from by now.
    m_result.file = m_script.fileName();
}

// The click listener captures `this`, so it must be off the button before the runner goes away in
// the middle of a tap.
InputScriptRunner::~InputScriptRunner() {
    if (Button* b = m_tapButton.get()) b->onClick.Remove(m_clickHandle);
}

// Collects every unknown wait-until name instead of stopping at the first. It sees the names known
// at the time of the call, so an event that first appears through a later Fire is reported as
// unknown.
std::vector<ScriptError> InputScriptRunner::Validate() const {
    std::vector<ScriptError> errors;
    for (const ScriptCommand& c : m_script.commands()) {
        if (c.kind != ScriptCommand::Kind::WaitUntil || m_events.Has(c.name)) continue;
        std::string known;
        for (const std::string& n : m_events.Names()) known += (known.empty() ? "" : ", ") + n;
        errors.push_back({m_script.fileName(), c.line, "unknown event '" + c.name + "' (known: " + known + ")"});
    }
    return errors;
}

// After a failure m_index stays on the failing command, so this still gives its line; it becomes 0
// once the index has passed the last command.
int InputScriptRunner::currentLine() const {
    return m_index < m_script.commands().size() ? m_script.commands()[m_index].line : 0;
}

void InputScriptRunner::OnInput() {
    if (finished()) return;
    // An empty script has no command to complete, so it passes here in its first frame.
    if (m_index >= m_script.commands().size()) {
        Finish(ScriptResult::Status::Passed);
        return;
    }
    const ScriptCommand& c = m_script.commands()[m_index];
    // Expectation steps return true even after calling Fail. The second test keeps the index on
    // the failed command and stops a failure on the last line from being taken for a pass.
    if (Step(c) && !finished()) {
        ++m_index;
        // Phase and time are shared by all command kinds, so each command must start with them at
        // zero.
        m_phase = 0;
        m_elapsed = 0.f;
        if (m_index >= m_script.commands().size()) Finish(ScriptResult::Status::Passed);
    }
}

// The details are filled in before Finish, which logs the result and hands it to onFinished.
void InputScriptRunner::Fail(const ScriptCommand& c, std::string message) {
    m_result.line = c.line;
    m_result.command = c.source;
    m_result.message = std::move(message);
    Finish(ScriptResult::Status::Failed);
}

// The first outcome stands; later calls return at once. The status is set before the callback, so
// finished() is already true inside it, and the callback comes last, when the listener is gone and
// the result is complete.
void InputScriptRunner::Finish(ScriptResult::Status status) {
    if (finished()) return;
    m_result.status = status;
    if (Button* b = m_tapButton.get()) b->onClick.Remove(m_clickHandle);
    m_tapButton.reset();
    if (status == ScriptResult::Status::Failed)
        Log::Error("script: {}", m_result.Describe());
    else
        Log::Info("script: {}", m_result.Describe());
    if (onFinished) onFinished(m_result);
}

// `kind` is 0 for down, 1 for move and 2 for up; `p` is in window pixels with the origin at the
// bottom left. Without an InputSystem nothing is injected and no failure is raised here.
void InputScriptRunner::Inject(int kind, Vector2 p) {
    InputSystem* input = m_engine->GetSystem<InputSystem>();
    if (!input) return;
    if (kind == 0) input->InjectDown(p.x, p.y);
    if (kind == 1) input->InjectMove(p.x, p.y);
    if (kind == 2) input->InjectUp(p.x, p.y);
}

// Script screen units: 0..1 from the top-left corner, y down.
Vector2 InputScriptRunner::ScreenPoint(float x, float y) const {
    // Used when neither system below can give a size. The UI's size is preferred over the input
    // system's.
    float w = 540.f, h = 960.f;
    if (UISystem* ui = m_engine->GetSystem<UISystem>()) {
        w = static_cast<float>(ui->screenWidth());
        h = static_cast<float>(ui->screenHeight());
    } else if (InputSystem* in = m_engine->GetSystem<InputSystem>()) {
        w = static_cast<float>(in->screenWidth());
        h = static_cast<float>(in->screenHeight());
    }
    // Flips y, since scripts count downwards and window pixels upwards. On a 540 by 960 screen,
    // (0.5, 0.25) becomes (270, 720).
    return {x * w, (1.f - y) * h};
}

// `t` runs from 0 at the start to 1 at the end. `error` is written on the world path when there is
// no point, so it must not be null for a DragWorld command.
std::optional<Vector2> InputScriptRunner::DragPoint(const ScriptCommand& c, float t, std::string* error) const {
    const float* a = c.args;
    if (c.kind == ScriptCommand::Kind::Drag) return ScreenPoint(a[0] + (a[2] - a[0]) * t, a[1] + (a[3] - a[1]) * t);
    if (!m_hooks.worldToScreen) {
        *error = "no camera to turn world points into screen points";
        return std::nullopt;
    }
    // For world drags the four numbers are X and Z on the plane y = 0. Going from Z 2 to Z 6, t =
    // 0.25 gives Z 3. The point is projected anew on each call, so the finger follows the ground
    // even if the camera moves during the drag.
    const Vector3 world{a[0] + (a[2] - a[0]) * t, 0.f, a[1] + (a[3] - a[1]) * t};
    auto p = m_hooks.worldToScreen(world);
    if (!p) *error = "world point (" + Format(world.x) + ", " + Format(world.z) + ") is not in view of the camera";
    return p;
}

bool InputScriptRunner::StepDrag(const ScriptCommand& c) {
    const float duration = c.args[4];
    std::string error;
    if (m_phase == 0) {
        auto p = DragPoint(c, 0.f, &error);
        if (!p) {
            Fail(c, error);
            return false;
        }
        Inject(0, *p);
        m_phase = 1;
        return false;
    }
    m_elapsed += Time::unscaledDeltaTime();
    // The cap makes the last move land exactly on the end point however long the frame was. The
    // test on `duration` avoids dividing by zero.
    const float t = duration > 0.f ? std::min(1.f, m_elapsed / duration) : 1.f;
    auto p = DragPoint(c, t, &error);
    if (!p) {
        Fail(c, error);
        return false;
    }
    Inject(1, *p);
    if (t < 1.f) return false;
    // The finger lifts at the spot it was just moved to, in the same frame, so the release happens
    // at the drag's end point.
    Inject(2, *p);
    return true;
}

void InputScriptRunner::ExpectButton(const ScriptCommand& c) {
    // The active one counts when several share the name.
    Button* found = nullptr;
    bool any = false;
    for (Button* b : m_engine->scene().FindObjectsOfType<Button>(true)) {
        if (b->gameObject().name != c.name) continue;
        any = true;
        if (b->gameObject().activeInHierarchy() && b->enabled()) {
            found = b;
            break;
        }
    }
    // A button that does not exist fails even `hidden`: a misspelt name must not pass as a hidden
    // button.
    if (!any) {
        Fail(c, "no button named '" + c.name + "'");
        return;
    }
    const bool visible = found != nullptr;
    const bool interactable = visible && found->IsInteractable();
    const std::string now = !visible ? "hidden" : interactable ? "interactable" : "disabled";
    // `visible` holds whether or not the button can be pressed. `disabled` means visible but not
    // interactable, so a hidden button does not satisfy it.
    const bool ok = c.value == "visible" ? visible : c.value == "hidden" ? !visible
                  : c.value == "interactable" ? interactable : visible && !interactable;
    if (!ok) Fail(c, "button '" + c.name + "' is " + now + ", expected " + c.value);
}

void InputScriptRunner::ExpectText(const ScriptCommand& c) {
    // NAME, or PARENT/CHILD for a label inside a named object; active ones first.
    const auto slash = c.name.find('/');
    // Splits at the first slash, so further slashes belong to the label's name.
    const std::string parent = slash == std::string::npos ? "" : c.name.substr(0, slash);
    const std::string label = slash == std::string::npos ? c.name : c.name.substr(slash + 1);
    const Text* found = nullptr;
    for (const Text* t : m_engine->scene().FindObjectsOfType<Text>(true)) {
        const GameObject& g = t->gameObject();
        if (g.name != label) continue;
        if (!parent.empty()) {
            bool under = false;
            // Walks all the way up, so the named object may be any ancestor of the label, not just
            // its direct parent.
            for (Transform* p = g.transform().parent(); p && !under; p = p->parent()) under = p->gameObject().name == parent;
            if (!under) continue;
        }
        // The first match is kept until an active one turns up, and an active one is not replaced.
        // With no active match, the text of an inactive label is checked.
        if (!found || (g.activeInHierarchy() && !found->gameObject().activeInHierarchy())) found = t;
    }
    if (!found) {
        Fail(c, "no label named '" + c.name + "'");
        return;
    }
    // Numbers may differ in form: a label saying "5" satisfies an expected "5.0". Other text must
    // match exactly, including case and inner spaces.
    if (found->GetText() != c.value && !NumbersEqual(found->GetText(), c.value))
        Fail(c, "label '" + c.name + "' says '" + CutText(found->GetText(), 80) + "', expected '" + c.value + "'");
}

// A missing hook, a pointer without a value and a wrong value each fail with their own message, so
// the log tells a wrong pointer from a wrong number.
void InputScriptRunner::ExpectReport(const ScriptCommand& c) {
    if (!m_hooks.reportValue) {
        Fail(c, "no run report to read");
        return;
    }
    std::string error;
    const auto v = m_hooks.reportValue(c.name, &error);
    if (!v)
        Fail(c, "report " + c.name + ": " + error);
    else if (*v != c.value && !NumbersEqual(*v, c.value))
        Fail(c, "report " + c.name + " is " + CutText(*v, 120) + ", expected " + c.value);
}

// Phase 0 finds the button, checks that a finger could reach it and presses; phase 1 lifts; phase
// 2 looks at the click count. The press and lift go through the input system instead of calling
// onClick, so the tap takes the path a player's finger would.
bool InputScriptRunner::StepTap(const ScriptCommand& c) {
    if (m_phase == 0) {
        Button* found = nullptr;
        bool inactive = false;
        for (Button* b : m_engine->scene().FindObjectsOfType<Button>(true)) {
            if (b->gameObject().name != c.name) continue;
            if (b->gameObject().activeInHierarchy() && b->enabled()) {
                found = b;
                break;
            }
            // Remembered only for the message, to tell a button that exists but is inactive from a
            // name that is not in the scene.
            inactive = true;
        }
        if (!found) {
            Fail(c, inactive ? "button '" + c.name + "' is not active" : "no button named '" + c.name + "'");
            return false;
        }
        if (!found->IsInteractable()) {
            Fail(c, "button '" + c.name + "' is not interactable");
            return false;
        }
        auto* rt = found->GetComponent<RectTransform>();
        UISystem* ui = m_engine->GetSystem<UISystem>();
        if (!rt || !ui || !rt->canvas()) {
            Fail(c, "button '" + c.name + "' is not on a canvas");
            return false;
        }
        const Vector2 p = rt->screenRect().center();
        if (p.x < 0.f || p.y < 0.f || p.x > static_cast<float>(ui->screenWidth()) ||
            p.y > static_cast<float>(ui->screenHeight())) {
            Fail(c, "button '" + c.name + "' is off the screen");
            return false;
        }
        GameObject* top = ui->RaycastTop(p);
        // The topmost hit may be a child of the button, such as its label. Anything else in front
        // would take the press, so the tap fails and names it.
        if (!top || !(top == &found->gameObject() || top->transform().IsChildOf(found->transform()))) {
            Fail(c, "button '" + c.name + "' is covered by '" + (top ? top->name : std::string("nothing that takes the pointer")) + "'");
            return false;
        }
        // The count starts from zero before listening, so clicks from an earlier tap cannot
        // satisfy this one.
        m_clicks = 0;
        m_tapButton = found;
        m_clickHandle = found->onClick.Add([this] { ++m_clicks; });
        Inject(0, p);
        m_phase = 1;
        m_elapsed = 0.f;
        return false;
    }
    Button* b = m_tapButton.get();
    if (m_phase == 1) {
        // The centre is worked out again, so the lift follows a button that moved since the press.
        // If the button is gone, the finger is still lifted, at (0, 0), and does not stay down.
        const Vector2 p = b && b->GetComponent<RectTransform>() ? b->GetComponent<RectTransform>()->screenRect().center()
                                                                 : Vector2(0.f);
        Inject(2, p);
        m_phase = 2;
        return false;
    }
    // The click went through the event system in the previous frame.
    if (b) b->onClick.Remove(m_clickHandle);
    m_tapButton.reset();
    // The count is kept in the runner, so a button that disappears because of its own click still
    // passes.
    if (m_clicks == 0) {
        Fail(c, "button '" + c.name + "' did not take the tap");
        return false;
    }
    return true;
}

// True means the command needs no more frames, not that it succeeded; a failure shows in
// finished(), which OnInput checks.
bool InputScriptRunner::Step(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::Tap: return StepTap(c);
        case K::Drag:
        case K::DragWorld: return StepDrag(c);
        // Down, move and up finish in one frame each and leave the finger as it is, so "down",
        // "wait" and "up" in a row make a long press.
        case K::Down: Inject(0, ScreenPoint(c.args[0], c.args[1])); return true;
        case K::Move: Inject(1, ScreenPoint(c.args[0], c.args[1])); return true;
        case K::Up: Inject(2, ScreenPoint(c.args[0], c.args[1])); return true;
        case K::Wait:
            m_elapsed += Time::deltaTime();
            // The small margin absorbs rounding in the summed frame times; without it a wait could
            // run one frame too long.
            return m_elapsed >= c.args[0] - 1e-5f;
        case K::WaitUntil:
            // Polled before the clock is advanced, so an event that arrives in the frame where the
            // time runs out still counts. Unscaled time lets the time-out expire even while game
            // time stands still.
            if (m_events.Poll(c.name, m_hooks.currentPhase)) return true;
            m_elapsed += Time::unscaledDeltaTime();
            if (m_elapsed >= c.timeout) Fail(c, "timed out after " + Format(c.timeout) + " s waiting for '" + c.name + "'");
            return false;
        case K::ExpectPhase: {
            // Without the hook the phase reads "unknown", which Parse never accepts as an expected
            // name, so the check fails.
            const std::string now = m_hooks.currentPhase ? m_hooks.currentPhase() : std::string("unknown");
            if (now != c.name) Fail(c, "expected phase " + c.name + ", the game is in " + now);
            return true;
        }
        case K::ExpectStore: {
            if (!m_hooks.storeValue) {
                Fail(c, "no store to read");
                return true;
            }
            // An absent key is reported apart from a wrong value. Numeric values match within
            // NumbersEqual's tolerance.
            const auto v = m_hooks.storeValue(c.name);
            if (!v)
                Fail(c, "store key '" + c.name + "' is not set (expected " + c.value + ")");
            else if (*v != c.value && !NumbersEqual(*v, c.value))
                Fail(c, "store key '" + c.name + "' is " + *v + ", expected " + c.value);
            return true;
        }
        case K::Store: return true;  // written before the first frame
        case K::ExpectButton: ExpectButton(c); return true;
        case K::ExpectText: ExpectText(c); return true;
        case K::ExpectReport: ExpectReport(c); return true;
        case K::Dev:
            // A missing hook and an action the hook does not know fail with the same message.
            if (!m_hooks.devAction || !m_hooks.devAction(c.name)) Fail(c, "no developer action '" + c.name + "'");
            return true;
        case K::Screenshot: {
            std::string error;
            if (!m_hooks.screenshot)
                Fail(c, "screenshots are not available");
            else if (!m_hooks.screenshot(c.name, &error))
                Fail(c, "screenshot '" + c.name + "' failed: " + error);
            return true;
        }
    }
    return true;
}

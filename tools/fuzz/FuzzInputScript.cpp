// An input script as --script reads it: parsed with the run's limits; every
// error names its line and stays readable.
#include "FuzzTarget.h"
#include "InputScript.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log::SetLevel(Log::Level::Off);
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::vector<ScriptError> errors;
    ScriptLimits limits;
    limits.maxSeconds = 120.f;
    const bool ok = InputScript::Parse(text, "fuzz.ink", script, errors, limits);
    FUZZ_REQUIRE(ok == errors.empty(), "passes exactly without errors");
    for (const ScriptError& e : errors) {
        FUZZ_REQUIRE(e.line > 0, "errors name their line");
        FUZZ_REQUIRE(e.Describe().size() < kMaxMessage, "message length");
    }
    for (const ScriptCommand& c : script.commands())
        if (c.kind != ScriptCommand::Kind::Screenshot) FUZZ_REQUIRE(c.name.size() <= InputScript::kMaxName, "names");
    return 0;
}

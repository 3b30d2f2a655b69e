// One content file of one kind (FUZZ_KIND), parsed and validated as the
// loader does. No library exception may get out (the loader's boundary would
// turn it into a vague line), and every problem is a readable line.
#include "FuzzTarget.h"
#include "game/scene/GameContent.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AssetCatalogue* catalogue = [] {
        Log::SetLevel(Log::Level::Off);
        auto* c = new AssetCatalogue("/nonexistent");
        GameContent::RegisterKinds(*c);
        return c;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const LoadResult r = catalogue->LoadFromText(AssetReference("fuzz.json"), text, FUZZ_KIND);
    FUZZ_REQUIRE(r.ok() != !r.errors.empty(), "a result or its problems");
    FUZZ_REQUIRE(r.errors.size() <= ContentValidator::kMaxErrors + 1, "problems listed per file");
    for (const ContentError& e : r.errors) FUZZ_REQUIRE(e.ToString().size() < kMaxMessage, "message length");
    return 0;
}

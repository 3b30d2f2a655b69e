// A store file's bytes, opened from memory as the game opens its file, then
// read and written the way the game does.
#include <climits>
#include <cmath>

#include "FuzzTarget.h"
#include "platform/core/Log.h"
#include "platform/store/PersistentStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log::SetLevel(Log::Level::Off);
    PersistentStore store;
    // A refused image may still have been read (like a file that cannot be
    // written): its values are then read like any others.
    if (!store.OpenImage(data, size)) FUZZ_REQUIRE(!store.problem().empty(), "a refusal says why");
    for (const auto& [key, value] : store.values()) {
        store.GetInt(key, 0);
        store.GetString(key);
        const int level = store.GetIntClamped(key, 0, 0, 1'000'000);
        FUZZ_REQUIRE(level >= 0 && level <= 1'000'000, "clamped read");
        const float progress = store.GetFloatWithin(key, 0.f, 0.f, 1.f, 0.f);
        FUZZ_REQUIRE(std::isfinite(progress) && progress >= 0.f && progress < 1.f, "fraction read");
    }
    store.SetInt("key_level", 3);
    store.SetFloat("key_progress", 0.34f);
    store.SetString("DAILY_RATE_TIME", "2024_3_7_9_5_0");
    FUZZ_REQUIRE(store.GetInt("key_level") == 3, "a write reads back");
    store.DeleteKey("key_level");
    store.DeleteAll();
    FUZZ_REQUIRE(store.size() == 0, "delete all");
    return 0;
}

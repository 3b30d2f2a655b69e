// services.json as --services reads it: defaults or the values, and
// "file: /pointer: reason" lines for every problem.
#include "FuzzTarget.h"
#include "platform/core/Log.h"
#include "platform/services/ServicesConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log::SetLevel(Log::Level::Off);
    ServicesConfig config;
    std::vector<std::string> errors;
    const bool ok = ParseServicesConfig(std::string(reinterpret_cast<const char*>(data), size), "services.json", config,
                                        errors);
    // Holds both ways: a failure must give a reason, and a success must leave no errors.
    FUZZ_REQUIRE(ok == errors.empty(), "passes exactly without errors");
    for (const std::string& e : errors) FUZZ_REQUIRE(e.size() < kMaxMessage, "message length");
    const AdFormatConfig* formats[] = {&config.ads.interstitial, &config.ads.rewarded, &config.ads.banner};
    // Checked even after a failed parse, so a refused file must not leave an out-of-range rate
    // behind. NaN breaks the property too, since both comparisons are false for it.
    for (const AdFormatConfig* f : formats) FUZZ_REQUIRE(f->fillRate >= 0.0 && f->fillRate <= 1.0, "fill rate");
    return 0;
}

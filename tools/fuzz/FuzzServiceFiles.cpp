// The files the simulated services keep in the data folder (the purchase
// receipts, the game services' scores), read back at start-up whatever they
// hold. The first input byte picks the file; the rest is its text.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "platform/core/Log.h"
#include "platform/services/SimulatedGameServices.h"
#include "platform/services/SimulatedStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log::SetLevel(Log::Level::Off);
    if (size == 0) return 0;
    // In memory where there is a RAM disk: a disk write per run would bound the speed.
    static const std::string path = std::string(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
                                    "/inkfield-fuzz-service-file-" + std::to_string(::getpid()) + ".json";
    static const bool removedAtExit = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)removedAtExit;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    if (data[0] % 2 == 0) {
        SimulatedStore store(PurchasesConfig{}, path);
        store.HasReceipt("item_1");
    } else {
        SimulatedGameServices services(GameServicesConfig{}, path);
        services.bestScore("sim-leaderboard");
    }
    return 0;
}

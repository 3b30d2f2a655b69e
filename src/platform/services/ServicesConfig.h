#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Start-up settings of the outside services, read from services.json in the
// data folder or from --services FILE. Every value has a default that runs
// the game offline on the simulated backends. Keys and ids of real accounts
// belong in that file, never in the repository.

struct AppConfig {
    std::string identifier = "com.brenmoor.tinder.vale";
    std::string version = "0.1.0";
    std::string platform = "Android";  // what the game's platform checks see
};

// How the simulated network treats one ad format.
struct AdFormatConfig {
    double fillRate = 1.0;        // share of loads that get an ad (0..1)
    int loadFailures = 0;         // the first N loads fail with a network error
    int displayFailures = 0;      // the first N shows fail to display
    double loadSeconds = 0.5;     // from a load request to its answer
    double showSeconds = 3.0;     // a full-screen show, from displayed to hidden
    bool earlyClose = false;      // the player closes it half-way: no reward
    bool click = false;           // the player taps the ad during the show
};

struct AdsConfig {
    std::string sdkKey = "simulated-sdk-key";
    std::string interstitialAdUnitId = "sim-interstitial";
    std::string rewardedAdUnitId = "sim-rewarded";
    std::string bannerAdUnitId;      // empty: no banner, as the game ships
    double initSeconds = 0.2;        // from InitializeSdk to the initialised callback
    double lateCallbackSeconds = 0;  // every callback arrives this much later
    bool duplicateCallbacks = false; // every callback arrives twice
    bool rewardAfterHidden = false;  // the reward arrives after the hidden callback
    std::uint32_t seed = 1;          // for the fill rate
    AdFormatConfig interstitial, rewarded, banner;
};

struct ServicesConfig {
    AppConfig app;
    AdsConfig ads;
};

// Reads a services file. A missing file is no error unless required; any
// problem leaves out = defaults and adds "file: /pointer: reason" lines to errors.
bool LoadServicesConfig(const std::string& path, bool required, ServicesConfig& out, std::vector<std::string>& errors);
// The same from text (tests); fileName only names the source in messages.
bool ParseServicesConfig(const std::string& text, const std::string& fileName, ServicesConfig& out,
                         std::vector<std::string>& errors);

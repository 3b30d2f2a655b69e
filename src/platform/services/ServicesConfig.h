#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/OsServices.h"
#include "platform/services/Purchasing.h"

// Start-up settings of the outside services, read from services.json in the
// data folder or from --services FILE. Every value has a default that runs
// the game offline on the simulated backends. Keys and ids of real accounts
// belong in that file, never in the repository.

struct AppConfig {
    std::string identifier = "com.brenmoor.tinder.vale";
    std::string version = "0.1.0";
    std::string platform = "Android";  // what the game's platform checks see
    std::string likeUrl = "https://brenmoor.example/community";  // the studio's social page (Like)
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

struct AnalyticsConfig {
    std::string file = "analytics.jsonl";  // in the data folder unless absolute
    bool socialInitialises = true;         // false: the social SDK's Init completes uninitialised
    double socialInitSeconds = 0.2;
};

struct PurchasesConfig {
    std::string file = "purchases.json";  // the receipts, in the data folder unless absolute
    double initSeconds = 0.5;
    std::optional<InitializationFailureReason> initFailure;  // set: initialisation fails so
    double purchaseSeconds = 1.0;                            // the payment sheet, open to answer
    std::optional<PurchaseFailureReason> failure;            // set: every purchase fails so
    std::map<std::string, PurchaseFailureReason> failures;   // per product id
    std::vector<std::string> unavailable;                    // products the store does not offer
    bool removeAds = false;  // the game sells its remove-ads product (and honours it)
};

struct GameServicesConfig {
    bool signIn = true;
    double signInSeconds = 0.5;
    std::string file = "gameservices.json";
    std::string leaderboardId = "sim-leaderboard";
    std::map<std::string, std::string> achievementIds;  // the game's threshold -> achievement id
};

enum class PermissionAnswer { Granted, DeniedOnce, DeniedForever, Later };

struct OsConfig {
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    PermissionAnswer defaultPermission = PermissionAnswer::Granted;
    std::map<std::string, PermissionAnswer> permissions;
    double dialogSeconds = 0.5;  // a permission dialog or share sheet, open until answered
    double laterSeconds = 10.0;  // a permission answered "later"
    bool shareFails = false;
};

struct ClockConfig {
    std::string start;  // local "2024-03-07T09:05:30": the wall clock starts there; empty: the system's
};

struct ServicesConfig {
    AppConfig app;
    AdsConfig ads;
    AnalyticsConfig analytics;
    PurchasesConfig purchases;
    GameServicesConfig gameServices;
    OsConfig os;
    ClockConfig clock;
};

// Reads a services file. A missing file is no error unless required; any
// problem leaves out = defaults and adds "file: /pointer: reason" lines to errors.
bool LoadServicesConfig(const std::string& path, bool required, ServicesConfig& out, std::vector<std::string>& errors);
// The same from text (tests); fileName only names the source in messages.
bool ParseServicesConfig(const std::string& text, const std::string& fileName, ServicesConfig& out,
                         std::vector<std::string>& errors);

/*
 * Checks how the services' JSON settings are parsed, how mistakes are reported and how a settings
 * file is found and installed. Parsing is tested on text alone, with the result and the error list
 * passed in by the caller. Installing from a file goes further and changes the static application
 * values, so that test works in its own folder and puts the defaults back. Errors share one form,
 * the file, then the path of the key, then the problem, and the tests compare against that text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/services/Services.h"
#include "platform/services/ServicesConfig.h"

namespace {
TEST(ServicesConfig, ValuesAndPerFormatOverridesInAnyOrder) {
    ServicesConfig cfg;
    std::vector<std::string> errors;
    // The override for rewarded ads stands before the general fillRate on purpose: rewarded must
    // keep its 0 while interstitial takes 0.5, whichever comes first in the text. The general
    // displayFailures of 2 does reach rewarded, since nothing there overrides it.
    ASSERT_TRUE(ParseServicesConfig(R"({
        "ads": {"rewarded": {"fillRate": 0}, "fillRate": 0.5, "sdkKey": "k", "displayFailures": 2},
        "app": {"identifier": "com.example.x", "platform": "IPhonePlayer"},
        "purchases": {"initFailure": "AppNotKnown", "unavailable": ["item_2"]},
        "os": {"reachability": "none", "permissions": {"p": "later"}},
        "gameServices": {"achievementIds": {"5": "abc"}}
    })", "services.json", cfg, errors))
        << errors.front();
    EXPECT_EQ(cfg.ads.sdkKey, "k");
    EXPECT_EQ(cfg.ads.rewarded.fillRate, 0.0);
    EXPECT_EQ(cfg.ads.rewarded.displayFailures, 2);
    EXPECT_EQ(cfg.ads.interstitial.fillRate, 0.5);
    EXPECT_EQ(cfg.app.identifier, "com.example.x");
    // The text sets no version, so the default stays, although its neighbours in the same section
    // were given.
    EXPECT_EQ(cfg.app.version, "0.1.0");
    EXPECT_EQ(cfg.purchases.initFailure, InitializationFailureReason::AppNotKnown);
    EXPECT_EQ(cfg.purchases.unavailable, std::vector<std::string>{"item_2"});
    EXPECT_EQ(cfg.os.reachability, NetworkReachability::NotReachable);
    EXPECT_EQ(cfg.os.permissions.at("p"), PermissionAnswer::Later);
    EXPECT_EQ(cfg.gameServices.achievementIds.at("5"), "abc");
}

TEST(ServicesConfig, ProblemsNameFileAndKeyAndLeaveTheDefaults) {
    // Each pair holds a text and the start of its one expected error. Key paths follow JSON
    // Pointer, where a slash inside a key is written ~1, so the key a/b appears as a~1b.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"ads\": {", "s.json: /: not valid JSON"},
        {"[]", "s.json: /: expected an object"},
        {R"({"ads": {"fillRate": 1e400}})", "s.json: /: not valid JSON"},  // once an uncaught exception
        {R"({"adz": {}})", "s.json: /adz: unknown service (known: app, ads"},
        {R"({"ads": {"fill": 1}})", "s.json: /ads/fill: unknown key"},
        {R"({"ads": {"rewarded": {"fillRate": 2}}})", "s.json: /ads/rewarded/fillRate: expected a number from 0 to 1"},
        {R"({"ads": {"loadFailures": 1.5}})", "s.json: /ads/loadFailures: expected a whole number"},
        {R"({"ads": {"sdkKey": 3}})", "s.json: /ads/sdkKey: expected a string"},
        {R"({"app": {"identifier": ""}})", "s.json: /app/identifier: must not be empty"},
        {R"({"ads": {"a/b": 1}})", "s.json: /ads/a~1b: unknown key"},
        {R"({"purchases": {"failures": {"item_1": "Nope"}}})",
         "s.json: /purchases/failures/item_1: expected one of PurchasingUnavailable, "},
        {R"({"os": {"permissions": {"android.permission.CAMERA": "maybe"}}})",
         "s.json: /os/permissions/android.permission.CAMERA: expected one of granted, deniedOnce, deniedForever, later"},
        {R"({"clock": {"start": "yesterday"}})", "s.json: /clock/start: expected a local time"},
    };
    for (auto& [text, want] : cases) {
        ServicesConfig cfg;
        // Starting from a value that is not the default shows that a failed parse resets the
        // settings and does not merely leave them alone.
        cfg.ads.sdkKey = "changed";
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseServicesConfig(text, "s.json", cfg, errors)) << text;
        ASSERT_EQ(errors.size(), 1u) << text;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test and lets the table cut long messages short.
        EXPECT_EQ(errors[0].rfind(want, 0), 0u) << errors[0];
        EXPECT_EQ(cfg.ads.sdkKey, AdsConfig{}.sdkKey) << "defaults on any problem";
    }
}

TEST(ServicesConfig, FileFromTheDataFolderOrNamedOnTheCommandLine) {
    const auto dir = std::filesystem::temp_directory_path() / "inkfield-services-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "services.json").string();
    // The folder name is the same in every run, so a file left by an interrupted one has to go
    // first.
    std::filesystem::remove(path);
    EXPECT_TRUE(Services::InstallFromFile(path, false).empty()) << "no file: defaults, no error";
    // The second argument makes the file required: the same missing path gives no error with false
    // and one error with true.
    auto missing = Services::InstallFromFile(path, true);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], path + ": /: cannot open the file");

    std::ofstream(path) << R"({"app": {"identifier": "com.example.y", "version": "2.0"}})";
    EXPECT_TRUE(Services::InstallFromFile(path, true).empty());
    EXPECT_EQ(Application::identifier, "com.example.y");
    EXPECT_EQ(Application::version, "2.0");
    // Puts the static application values back and shows that installing defaults replaces those
    // taken from the file.
    Services::Install(ServicesConfig{});
    EXPECT_EQ(Application::identifier, "com.brenmoor.tinder.vale");

    // Read bounded: a file that never ends or a huge one is refused, not read.
    std::ofstream(path, std::ios::trunc) << std::string(3 << 20, ' ');
    // The written file holds 3 << 20 = 3145728 spaces. The device is refused for its kind and the
    // file for its size, each with a single error.
    const std::pair<std::string, const char*> refused[] = {{"/dev/zero", "/dev/zero: /: /dev/zero is a character device"},
                                                           {path, "is too large"}};
    for (const auto& [file, says] : refused) {
        const auto errors = Services::InstallFromFile(file, true);
        ASSERT_EQ(errors.size(), 1u) << file;
        EXPECT_NE(errors[0].find(says), std::string::npos) << errors[0];
    }
    std::filesystem::remove_all(dir);
}
}  // namespace

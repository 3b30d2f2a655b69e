/*
 * Checks the analytics log through the file it writes, one JSON object per line. Services hand
 * their events to an AnalyticsLog, which keeps them in memory until Flush() writes them out, or
 * holds them while it is offline or cannot write.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServicesTestDir.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsLog.h"

namespace {
// Uses ordered_json because it keeps the keys in file order, which the checks on parameter order
// need; the plain json type sorts them. A broken line makes parse throw and so fails the test.
std::vector<nlohmann::ordered_json> Lines(const std::string& text) {
    std::vector<nlohmann::ordered_json> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(nlohmann::ordered_json::parse(l));
    return out;
}

TEST(Analytics, EventsAreLinesInOrderWrittenAtTheFrameEndAndHeldWhileOffline) {
    ServicesTestDir dir;
    AnalyticsLog log(dir.File("analytics.jsonl"));
    bool online = true;
    // Captures online by reference, so changing the variable later switches the network for the
    // log.
    log.reachable = [&] { return online; };
    AppMetricaAnalytics metrica(log);
    metrica.ReportEvent("level_start", {{"level_number", 3LL}, {"level_name", std::string("Hill")}, {"level_random", false}});
    // Adding z before a makes the order telling: sorted keys would come out the other way round.
    metrica.ReportEvent("technical", AnalyticsParams{}.Add("step_name", "max_sdk_loaded").Add("z", 1).Add("a", 0.5));
    EXPECT_EQ(dir.Read("analytics.jsonl"), "") << "nothing before the frame's flush";
    log.Flush();
    auto lines = Lines(dir.Read("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["service"], "appmetrica");
    EXPECT_EQ(lines[0]["name"], "level_start");
    EXPECT_EQ(lines[0]["params"].dump(), R"({"level_number":3,"level_name":"Hill","level_random":false})");
    EXPECT_EQ(lines[1]["params"].dump(), R"({"step_name":"max_sdk_loaded","z":1,"a":0.5})") << "insertion order";
    // Only the type is checked, as the time itself differs from run to run.
    EXPECT_TRUE(lines[0]["time"].is_string());

    online = false;
    metrica.ReportEvent("level_finish");
    log.Flush();
    EXPECT_EQ(Lines(dir.Read("analytics.jsonl")).size(), 2u);
    // The flush made offline keeps the event instead of losing it. The next flush online adds it
    // as the third line, with the first two still in place.
    EXPECT_EQ(log.waiting(), 1u);
    online = true;
    log.Flush();
    EXPECT_EQ(Lines(dir.Read("analytics.jsonl")).size(), 3u) << "sent once the network is back";
}

TEST(Analytics, AnUnwritableFileIsReportedOnceAndTheGameGoesOn) {
    ServicesTestDir dir;
    LogCapture capture;
    // The folder does not exist, so each of the five flushes fails. One message in the log and
    // five waiting events show that the failures neither repeat the report nor lose data.
    AnalyticsLog log(dir.File("missing-folder/analytics.jsonl"));
    AppMetricaAnalytics metrica(log);
    for (int frame = 0; frame < 5; ++frame) {
        metrica.ReportEvent("stage_start");
        log.Flush();
    }
    EXPECT_EQ(capture.Count("analytics: cannot write"), 1);
    EXPECT_EQ(log.waiting(), 5u) << "kept in memory, up to a limit";
}

TEST(Analytics, SocialRouteDropsEventsUntilInitialisedAndMayNeverBe) {
    for (bool initialises : {true, false}) {
        ServicesTestDir dir;
        AnalyticsLog log(dir.File("a.jsonl"));
        SimulatedSocialAnalytics fb(log, initialises, 0.2);
        int completed = 0;
        // Sent before Init, so it must not turn up later. If it were kept, the file would have
        // three lines instead of two.
        fb.LogAppEvent("early");
        fb.Init([&] { ++completed; }, nullptr);
        // Initialising takes 0.2 s. After 0.1 s the handler has not run, and after 0.1 + 0.15 =
        // 0.25 s it has run once.
        fb.Tick(0.1);
        EXPECT_EQ(completed, 0);
        fb.Tick(0.15);
        EXPECT_EQ(completed, 1) << "the handler runs either way";
        EXPECT_EQ(fb.IsInitialized(), initialises);
        fb.ActivateApp();
        fb.LogAppEvent("game_start");
        log.Flush();
        auto lines = Lines(dir.Read("a.jsonl"));
        // When initialised, ActivateApp writes the first line and game_start the second. Otherwise
        // both are dropped and the file stays empty.
        ASSERT_EQ(lines.size(), initialises ? 2u : 0u);
        if (initialises) {
            EXPECT_EQ(lines[1]["service"], "facebook");
            EXPECT_EQ(lines[1]["name"], "game_start");
        }
    }
}
}  // namespace

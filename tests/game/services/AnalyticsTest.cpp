/*
 * Checks the analytics events by name, order, parameters and stored counters, along with the
 * separate social route and the log file. Some tests play a whole session through the interface,
 * while others call the static reporting methods on a bare environment. In both, Reports collects
 * each event as it is raised and Find picks one out by name and occurrence. Reports has to exist
 * before the actions under test, since it sees nothing raised earlier.
 */
#include <gtest/gtest.h>

#include "ServicesTestEnv.h"
#include "game/combat/BattleController.h"
#include "game/services/AnalyticsService.h"
#include "SessionTestEnv.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/ServicesTestDir.h"

namespace {
// nth counts from zero among events of that name: Find(r, "stage_start", 1) gives the second one.
// It drops only on a name match, because && stops at the first false operand. Returns null when
// there are too few. The pointer goes into the list's vector, so a later event can invalidate it;
// look it up again after reporting more.
const AnalyticsService::Report* Find(const Reports& r, const std::string& name, int nth = 0) {
    for (auto& e : r.list)
        if (e.name == name && nth-- == 0) return &e;
    return nullptr;
}
}  // namespace

TEST(Analytics, ASessionReportsPlayGoWinAndNextInOrderWithTheirCounters) {
    SessionEnv env;
    // Created before the menu loads so that the two start-up "technical" events are in the list.
    Reports reports;
    env.LoadToMenu();
    env.StartBattle();
    env.EndBattle(true);
    ASSERT_TRUE(env.Tap("Next"));
    env.Seconds(1.5f);

    std::vector<std::string> names;
    // Social events are left out, so their timing cannot disturb the order compared here. A step
    // name is appended to tell the "technical" events apart.
    for (auto& r : reports.list)
        if (!r.social) names.push_back(r.name + (r.parameters.count("step_name") ? ":" + r.parameters.at("step_name") : ""));
    const std::vector<std::string> expected = {"technical:appsflyer_loading", "technical:max_sdk_loaded",
                                               "level_start", "stage_start", "stage_finish", "stage_start",
                                               "stage_finish", "level_finish", "video_ads_available"};
    // Whole lists are compared, so an extra or repeated event fails as surely as a missing one.
    EXPECT_EQ(names, expected);

    struct Expect {
        const char* event;
        int nth;
        std::map<std::string, std::string> params;
    };
    // Only the parameters listed are compared. stage_count runs on through the level: drawing is 1
    // and gameplay is 2, while level_count stays at 1 for both.
    const Expect table[] = {
        {"level_start", 0, {{"level_number", "1"}, {"level_name", "level_1"}, {"level_count", "1"},
                            {"level_diff", "normal"}, {"level_random", "False"}, {"level_type", "normal"},
                            {"game_mode", "classic"}}},
        {"stage_start", 0, {{"stage_number", "1"}, {"stage_name", "drawing"}, {"stage_count", "1"}}},
        {"stage_finish", 0, {{"stage_number", "1"}, {"stage_name", "drawing"}, {"stage_count", "1"},
                             {"result", "done"}}},
        {"stage_start", 1, {{"stage_number", "2"}, {"stage_name", "gameplay"}, {"stage_count", "2"}}},
        {"stage_finish", 1, {{"stage_number", "2"}, {"stage_count", "2"}, {"result", "win"}, {"progress", "100"}}},
        {"level_finish", 0, {{"level_count", "1"}, {"result", "win"}, {"progress", "100"}}},
        {"video_ads_available", 0, {{"ad_type", "interstitial"}, {"placement", "gameover"},
                                    {"result", "not_available"}, {"connection", "True"}}},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(std::string(e.event) + " #" + std::to_string(e.nth));
        const AnalyticsService::Report* r = Find(reports, e.event, e.nth);
        ASSERT_TRUE(r);
        // An absent parameter reads as "(none)" and fails with its key shown, where at() would
        // throw.
        for (auto& [k, v] : e.params) EXPECT_EQ(r->parameters.count(k) ? r->parameters.at(k) : "(none)", v) << k;
    }
    // The level block leads every level and stage event, in the catalogue's order.
    const AnalyticsService::Report* finish = Find(reports, "stage_finish", 1);
    ASSERT_TRUE(finish);
    std::vector<std::string> keys;
    // Read from params, whose items come out in the order being tested: level_number stands before
    // level_name, which sorting would reverse.
    for (auto& [k, v] : finish->params.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"level_number", "level_name", "level_count", "level_diff", "level_random",
                                              "level_type", "game_mode", "stage_number", "stage_name", "stage_count",
                                              "result", "time", "progress"}));
    // The counters are kept in the store and agree with the last values reported: one level and
    // two stages.
    EXPECT_EQ(env.store.GetInt("level_count", 0), 1);
    EXPECT_EQ(env.store.GetInt("stage_count", 0), 2);
    EXPECT_EQ(env.store.GetInt("played_at_least_one_game", 0), 1);
    EXPECT_GE(reports.Count("game_start"), 1) << "the social route's start";
}

TEST(Analytics, HomeInTheDrawingStageEndsItAsLeave) {
    SessionEnv env;
    Reports reports;
    env.LoadToMenu();
    env.Tap("Play");
    env.Seconds(0.5f);
    ASSERT_TRUE(env.Tap("Home"));
    const AnalyticsService::Report* r = Find(reports, "stage_finish");
    ASSERT_TRUE(r);
    // The same stage ends as "done" when the player goes on to battle; going Home must be told
    // apart from that.
    EXPECT_EQ(r->parameters.at("result"), "leave");
    EXPECT_EQ(r->parameters.at("stage_name"), "drawing");
    EXPECT_EQ(r->parameters.at("progress"), "0");
}

TEST(Analytics, NewPlayerValuesCountersAndTheUnitThatIsNeverUnlocked) {
    ServicesEnv env;
    Reports reports;
    // A video before any level: the level block of a new player.
    AnalyticsService::VideoAdsWatched("rewarded", "get_random_char", "watched");
    const AnalyticsService::Report* w = Find(reports, "video_ads_watch");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->parameters.at("level_name"), "new_player");
    EXPECT_EQ(w->parameters.at("level_count"), "0");
    EXPECT_EQ(w->parameters.at("level_number"), "0");
    EXPECT_EQ(w->parameters.at("level_diff"), "new_player");
    EXPECT_EQ(w->parameters.at("game_mode"), "classic");

    AnalyticsService::LevelStart("level_1", false);
    AnalyticsService::StageStart("level_1", false, 1, "drawing");
    AnalyticsService::StageFinish("level_1", false, 1, "drawing", "done", 12, 50);
    AnalyticsService::VideoAdsWatched("rewarded", "get_bonus_coin", "watched");
    // Finishing a stage must report the count its start reported, so the counter may move at the
    // start but not at the finish.
    EXPECT_EQ(Find(reports, "stage_start")->parameters.at("stage_count"),
              Find(reports, "stage_finish")->parameters.at("stage_count"));
    EXPECT_EQ(Find(reports, "video_ads_watch", 1)->parameters.at("level_diff"), "normal") << "a player now";

    AnalyticsService::SkinUnlock("shield_man", "specific_achievement");
    AnalyticsService::SkinUnlock("archer", "random_ads");
    // Two unlocks were reported but only the archer's becomes an event; shield_man is dropped.
    EXPECT_EQ(reports.Count("skin_unlock"), 1);
    EXPECT_EQ(Find(reports, "skin_unlock")->parameters.at("skin_name"), "archer");
}

TEST(Analytics, SocialRouteDropsEventsUntilItsSdkIsUp) {
    ServicesEnv env;
    Reports reports;
    AnalyticsService& service = env.Add<AnalyticsService>("AnalyticsService");
    (void)service;
    AnalyticsService::ReportToFacebook("revival_scene");  // before the SDK answered
    env.Seconds(0.5f);
    AnalyticsService::ReportToFacebook("rate_clicked");
    std::vector<std::string> social;
    for (auto& r : reports.list)
        if (r.social) social.push_back(r.name);
    // "revival_scene" is lost and not queued: it appears neither before nor after "game_start",
    // which comes once the SDK is up.
    EXPECT_EQ(social, (std::vector<std::string>{"game_start", "rate_clicked"}));
}

TEST(Analytics, TheFileReadsAsTheSession) {
    // Declared before the environment, so the directory exists before the services are installed
    // and goes after they are replaced.
    ServicesTestDir dir;
    ServicesEnv env;
    AnalyticsService::LevelStart("level_1", false);
    AnalyticsService::RateUs("daily_rate", 5);
    env.Frames(1);
    const std::string text = dir.Read(Services::config().analytics.file);
    // Matching the raw text checks the key order and also that numbers are written unquoted; the
    // events' string parameters would show "1" either way.
    EXPECT_NE(text.find(R"("name":"level_start","params":{"level_number":1,"level_name":"level_1","level_count":1)"),
              std::string::npos)
        << text;
    // The closing brace is part of the match, so rate_us must carry these two parameters and no
    // others.
    EXPECT_NE(text.find(R"("name":"rate_us","params":{"show_reason":"daily_rate","rate_result":5})"), std::string::npos);
}

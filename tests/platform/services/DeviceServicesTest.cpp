/*
 * Exercises the simulated phone services: permission prompts, sharing, the game service and a
 * clock that can be set. The device and game service tests follow one pattern: make a request with
 * a callback, move simulated time forward with Tick, then check what the callback recorded. Focus
 * and the wall clock are static state shared by the whole process, so a test that changes them
 * must leave them as later tests expect. Results that outlive a run are checked by building a
 * second service object over the same file.
 */
#include <gtest/gtest.h>

#include "ServicesTestDir.h"
#include "platform/services/SimulatedGameServices.h"
#include "platform/services/SimulatedOs.h"
#include "platform/services/WallClock.h"

namespace {
const std::string kStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

TEST(OsServices, PermissionsAnswerAsConfiguredAndTakeTheFocusMeanwhile) {
    struct Case {
        PermissionAnswer answer;
        std::vector<PermissionResult> results;  // two requests in a row
        double seconds;                         // until the first answer
    };
    const Case cases[] = {
        {PermissionAnswer::Granted, {PermissionResult::Granted, PermissionResult::Granted}, 0.5},
        {PermissionAnswer::DeniedOnce, {PermissionResult::DeniedOnce, PermissionResult::Granted}, 0.5},
        {PermissionAnswer::DeniedForever, {PermissionResult::DeniedForever, PermissionResult::DeniedForever}, 0.5},
        {PermissionAnswer::Later, {PermissionResult::Granted, PermissionResult::Granted}, 10},
    };
    for (const Case& c : cases) {
        OsConfig cfg;
        cfg.permissions[kStorage] = c.answer;
        SimulatedOs os(cfg);
        std::vector<PermissionResult> got;
        os.RequestPermission(kStorage, [&](PermissionResult r) { got.push_back(r); });
        EXPECT_FALSE(Application::hasFocus);
        // The two ticks bracket the answer: for a delay of 0.5 they are 0.4 and 0.2, so nothing
        // may arrive at 0.4 and the answer must be there at 0.6.
        os.Tick(c.seconds - 0.1);
        EXPECT_TRUE(got.empty());
        os.Tick(0.2);
        EXPECT_TRUE(Application::hasFocus);
        // A second request shows whether the first answer sticks: DeniedOnce turns into Granted,
        // DeniedForever stays as it was.
        os.RequestPermission(kStorage, [&](PermissionResult r) { got.push_back(r); });
        os.Tick(c.seconds + 0.1);
        EXPECT_EQ(got, c.results) << static_cast<int>(c.answer);
        EXPECT_EQ(os.HasPermission(kStorage), c.results.back() == PermissionResult::Granted);
    }
}

TEST(OsServices, ShareIsLoggedOrFailsAndAddressesAreNeverOpened) {
    for (bool fails : {false, true}) {
        OsConfig cfg;
        cfg.shareFails = fails;
        SimulatedOs os(cfg);
        // An int instead of a bool keeps "callback not run" (-1) apart from a reported failure (0)
        // and success (1).
        int ok = -1;
        os.Share("#BrenmoorGame", "Hey!!", std::vector<std::uint8_t>(1234, 7), [&](bool r) { ok = r; });
        os.Tick(1);
        EXPECT_EQ(ok, fails ? 0 : 1);
        ASSERT_EQ(os.shares().size(), fails ? 0u : 1u);
        if (!fails) EXPECT_EQ(os.shares()[0].imageBytes, 1234u);
        os.OpenURL("market://details?id=com.brenmoor.tinder.vale");
        EXPECT_EQ(os.openedUrls().back(), "market://details?id=com.brenmoor.tinder.vale");
    }
    // One byte ends in two padding signs, two bytes in one, and full groups of three in none. The
    // last case needs the "/" of the standard alphabet and holds a zero byte, which must not end
    // the input.
    EXPECT_EQ(Base64Encode({}), "");
    EXPECT_EQ(Base64Encode({'f'}), "Zg==");
    EXPECT_EQ(Base64Encode({'f', 'o'}), "Zm8=");
    EXPECT_EQ(Base64Encode({'f', 'o', 'o', 'b', 'a', 'r'}), "Zm9vYmFy");
    EXPECT_EQ(Base64Encode({0xff, 0xfe, 0x00}), "//4A");
}

TEST(GameServices, SignInScoresAndProgressKeptAcrossRuns) {
    ServicesTestDir dir;
    const std::string file = dir.File("gameservices.json");
    {
        GameServicesConfig cfg;
        cfg.signIn = false;
        SimulatedGameServices gs(cfg, file);
        // Both start as true, so false can only come from the callbacks.
        bool signedIn = true, reported = true;
        gs.Authenticate([&](bool ok) { signedIn = ok; });
        gs.Tick(1);
        EXPECT_FALSE(signedIn);
        gs.ReportScore(10, "board", [&](bool ok) { reported = ok; });
        gs.Tick(0);
        EXPECT_FALSE(reported) << "not signed in";
    }
    {
        SimulatedGameServices gs({}, file);
        gs.Authenticate(nullptr);
        gs.Tick(1);
        ASSERT_TRUE(gs.IsAuthenticated());
        gs.ReportScore(50, "board", nullptr);
        // The lower score comes last, so reading back 50 shows that the best is kept and not the
        // latest.
        gs.ReportScore(20, "board", nullptr);
        gs.ReportProgress("ach5", 40, nullptr);
        // 40 and then 140 must read back as 100, the upper limit of progress.
        gs.ReportProgress("ach5", 140, nullptr);
    }
    SimulatedGameServices again({}, file);
    EXPECT_EQ(again.bestScore("board"), 50);
    EXPECT_EQ(again.progress("ach5"), 100.0);
}

TEST(WallClock, SetAdvanceAndLocalForms) {
    LocalDateTime d;
    ASSERT_TRUE(WallClock::ParseLocal("2024-03-07T09:05:30", d));
    EXPECT_EQ(d, (LocalDateTime{2024, 3, 7, 9, 5, 30}));
    // In order: a month out of range, a missing time, a trailing zone letter and plain text.
    for (const char* bad : {"2024-13-07T09:05:30", "2024-03-07", "2024-03-07T09:05:30Z", "x"})
        EXPECT_FALSE(WallClock::ParseLocal(bad, d)) << bad;
    WallClock::Set(WallClock::FromLocal({2024, 3, 7, 9, 5, 30}));
    WallClock::Advance(std::chrono::hours(72));
    const LocalDateTime later = WallClock::LocalNow();
    EXPECT_EQ(later.day, 10);
    EXPECT_EQ(later.hour, 9);
    // The clock is static, so the set time would otherwise leak into later tests. A year of 2025
    // or more shows that the 2024 date is gone.
    WallClock::Reset();
    EXPECT_GE(WallClock::LocalNow().year, 2025);
}
}  // namespace

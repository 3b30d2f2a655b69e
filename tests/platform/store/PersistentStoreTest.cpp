/*
 * Tests the key and value store on real SQLite files: what survives a reopen, a corrupt file, a
 * killed process and values written by other programs. Each test gets its own folder and usually
 * opens a second store on the same path to see what really reached the file. Reads do not fail: a
 * missing or unusable value gives a fallback, and trouble shows in the return value of Open, in
 * the problem text or in the log.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/store/PersistentStore.h"

namespace fs = std::filesystem;

namespace {
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("inkstore-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "store.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
};

TEST_F(Store, ValuesSurviveReopenWithTheirKinds) {
    {
        PersistentStore s;
        ASSERT_TRUE(s.Open(path)) << s.problem();
        s.SetInt("key_level", 7);
        s.SetFloat("key_progress", 0.68f);
        s.SetString("DAILY_RATE_TIME", "2024_3_7_9_5_0");
        s.SetInt("gone", 1);
        s.DeleteKey("gone");
    }
    PersistentStore s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("key_level"), 7);
    EXPECT_FLOAT_EQ(s.GetFloat("key_progress"), 0.68f);
    EXPECT_EQ(s.GetString("DAILY_RATE_TIME"), "2024_3_7_9_5_0");
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_EQ(s.GetInt("missing", 80), 80);
    EXPECT_EQ(s.GetString("missing"), "");
    // The first store is still open when the next one looks, so the deletion must have reached the
    // file without a close.
    s.DeleteAll();
    PersistentStore again;
    ASSERT_TRUE(again.Open(path));
    EXPECT_EQ(again.size(), 0u);
}

TEST_F(Store, BoolIsTrueOnlyForStoredOne) {
    // Not opened at all: values set here can still be read back from memory.
    PersistentStore s;
    // The default counts only when the key is missing. Key b holds 2 with a default of true and
    // still reads false, because a stored value other than 1 is not true.
    struct Case {
        const char* key;
        int stored;
        bool hasValue;
        bool def;
        bool want;
    } cases[] = {{"a", 1, true, false, true}, {"b", 2, true, true, false}, {"c", 0, true, true, false},
                 {"d", 0, false, true, true}, {"e", 0, false, false, false}};
    for (auto& c : cases) {
        if (c.hasValue) s.SetInt(c.key, c.stored);
        EXPECT_EQ(s.GetBool(c.key, c.def), c.want) << c.key;
    }
    s.SetBool("f", true);
    EXPECT_EQ(s.GetInt("f"), 1);
}

TEST_F(Store, CorruptFileIsKeptAsideAndGameStartsWithDefaults) {
    {
        std::ofstream f(path, std::ios::binary);
        f << "this is not a database, but a player's file we must not lose";
        // The counter wraps at 256, so the file also holds zero bytes and every other byte value.
        for (int i = 0; i < 500; ++i) f << char(i);
    }
    const auto originalSize = fs::file_size(path);
    LogCapture log;
    PersistentStore s;
    // False means that the file's own content could not be used, not that there is no store:
    // isOpen is true further down. Callers need both answers.
    EXPECT_FALSE(s.Open(path));
    ASSERT_FALSE(s.setAsidePath().empty());
    EXPECT_TRUE(fs::exists(s.setAsidePath()));
    // The same size as before shows that the whole file was kept, not just its readable start.
    EXPECT_EQ(fs::file_size(s.setAsidePath()), originalSize);
    EXPECT_NE(s.problem().find(path), std::string::npos) << s.problem();
    EXPECT_TRUE(log.Contains(path));
    EXPECT_TRUE(s.isOpen()) << "a fresh store replaces it";
    EXPECT_EQ(s.GetInt("key_level"), 0);
    s.SetInt("key_level", 2);
    PersistentStore again;
    EXPECT_TRUE(again.Open(path));
    EXPECT_EQ(again.GetInt("key_level"), 2);
}

TEST_F(Store, AnImageInMemoryReadsLikeItsFileAndRefusesGarbage) {
    {
        PersistentStore s;
        ASSERT_TRUE(s.Open(path)) << s.problem();
        s.SetInt("key_level", 12);
        s.SetString("DAILY_RATE_TIME", "2024_3_7_9_5_0");
    }
    std::ifstream in(path, std::ios::binary);
    // The first store has been destroyed by now, so the copy is taken from a finished file.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    PersistentStore image;
    ASSERT_TRUE(image.OpenImage(bytes.data(), bytes.size())) << image.problem();
    EXPECT_EQ(image.GetInt("key_level"), 12);
    EXPECT_EQ(image.GetString("DAILY_RATE_TIME"), "2024_3_7_9_5_0");
    image.SetInt("key_level", 13);
    EXPECT_EQ(image.GetInt("key_level"), 13);
    PersistentStore file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.GetInt("key_level"), 12) << "an image's writes stay in memory";

    // The first 15 characters match a real SQLite header, but the zero byte that must follow is
    // missing, so a check of the visible text alone would be fooled.
    const std::string garbage = "SQLite format 3" + std::string(200, '\x7f');
    for (const std::string& bad : {std::string(), garbage, bytes.substr(0, bytes.size() / 2)}) {
        PersistentStore s;
        // The result is not checked, because half an image may or may not open. What counts is
        // that the call returns and that a refusal says what was refused.
        s.OpenImage(bad.data(), bad.size());
        if (!s.isOpen()) EXPECT_NE(s.problem().find("store image"), std::string::npos) << s.problem();
    }
    PersistentStore refused;
    EXPECT_FALSE(refused.OpenImage(garbage.data(), garbage.size()));
    EXPECT_EQ(refused.size(), 0u);
}

// A child process writes without end and reports each finished round through a pipe. The parent
// kills it at an arbitrary moment and then requires every reported round to be in the file.
TEST_F(Store, KillDuringWritesLosesNoCommittedValue) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        PersistentStore s;
        // Leaves with _exit, so that the child never runs the test program's own clean-up.
        if (!s.Open(path)) _exit(2);
        for (int i = 1;; ++i) {
            s.SetInt("counter", i);
            s.SetString("k" + std::to_string(i), "v");
            // Sent only after both values are set, so a number that arrives stands for a round
            // that must survive.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
        }
    }
    // Without this the parent would itself hold a write end open, and the reading loop after the
    // kill would never see the end of the pipe.
    close(fds[1]);
    int last = 0, got = 0;
    while (last < 40 && read(fds[0], &got, sizeof got) == sizeof got) last = got;
    // After the wait the child is gone along with its locks. The pipe may still hold reports sent
    // before the kill, so it is drained to find the true last round.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
    close(fds[0]);

    PersistentStore s;
    ASSERT_TRUE(s.Open(path)) << s.problem();
    // The counter may be ahead: a child killed after storing 43 but before reporting it leaves 43
    // in the file and 42 as the last report.
    EXPECT_GE(s.GetInt("counter"), last);
    for (int i = 1; i <= last; ++i) ASSERT_TRUE(s.HasKey("k" + std::to_string(i))) << i;
}
}  // namespace

// A store written by something else: 64-bit integers and doubles beyond the
// value kinds read as the nearest limit (never wrapped, never undefined), and
// a fraction that is not one reads as the fallback with one line.
TEST_F(Store, ForeignValuesReadAsTheNearestLimitAndFractionsAreChecked) {
    {
        // Opened once only to create the table that the plain SQL below fills.
        PersistentStore s;
        ASSERT_TRUE(s.Open(path)) << s.problem();
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The big number is 2^40 + 5, so cutting it to 32 bits would give 5, easily told from the
        // expected INT_MAX. In the same way 1e300 lies far beyond the largest float, about 3.4e38,
        // and reads as infinity.
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO kv(key,kind,ival) VALUES('big',0,1099511627781),('small',0,-1099511627781);"
                               "INSERT INTO kv(key,kind,fval) VALUES('huge',1,1e300),('p',1,-1e300);"
                               "INSERT INTO kv(key,kind,sval) VALUES('key_progress',2,'lots')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    PersistentStore s;
    ASSERT_TRUE(s.Open(path)) << s.problem();
    EXPECT_EQ(s.GetInt("big"), INT_MAX);
    EXPECT_EQ(s.GetInt("small"), INT_MIN);
    EXPECT_TRUE(std::isinf(s.GetFloat("huge")));
    LogCapture log;
    struct Case {
        const char* key;
        float want;
    } cases[] = {{"huge", 0.f}, {"p", 0.f}, {"key_progress", 0.f}, {"missing", 0.25f}};
    // The second argument answers for a missing key and the last for an unusable value, hence 0.25
    // for "missing" and 0 for the others.
    for (const Case& c : cases) EXPECT_EQ(s.GetFloatWithin(c.key, 0.25f, 0.f, 1.f, 0.f), c.want) << c.key;
    s.SetFloat("one", 1.f);
    EXPECT_EQ(s.GetFloatWithin("one", 0.f, 0.f, 1.f, 0.f), 0.f);  // 1 itself is past the end
    s.SetFloat("ok", 0.68f);
    EXPECT_FLOAT_EQ(s.GetFloatWithin("ok", 0.f, 0.f, 1.f, 0.f), 0.68f);
    EXPECT_EQ(s.GetFloatWithin("key_progress", 0.f, 0.f, 1.f, 0.f), 0.f);
    // The key was read twice with the same bad text, yet only one line is allowed, so that
    // repeated reads do not flood the log.
    EXPECT_EQ(log.Count("saved value key_progress = the text \"lots\" cannot be used; read as 0"), 1);
    EXPECT_EQ(log.Count("saved value huge = inf cannot be used; read as 0"), 1);
    // Writing the key again makes a later bad value worth a line of its own.
    s.SetInt("key_unlock_ad_counter", 5);
    EXPECT_EQ(s.GetIntWithin("key_unlock_ad_counter", 0, 0, 1, 0), 0);
    s.SetInt("key_unlock_ad_counter", 7);
    EXPECT_EQ(s.GetIntWithin("key_unlock_ad_counter", 0, 0, 1, 0), 0);
    EXPECT_EQ(log.Count("saved value key_unlock_ad_counter = "), 2);
}

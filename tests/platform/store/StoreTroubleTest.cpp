/*
 * Puts the store through locks, faults and a full disk and checks that the player's saved progress
 * survives. When the file can be read but not written, the store goes on in memory from the file's
 * values and may save them later through RetryFile. When it could not be read, the store runs on
 * defaults and must never write them back. Locks come from a second process, faults from the test
 * file layer, and the saved level of 17 shows whether the file was touched.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FaultVfs.h"
#include "platform/store/PersistentStore.h"

namespace fs = std::filesystem;

namespace {
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class StoreTrouble : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("inkstore-trouble-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "store.db").string();
        // Lives only until the end of SetUp, so a test starts with a closed file that holds known
        // progress.
        PersistentStore s;
        ASSERT_TRUE(s.Open(path)) << s.problem();
        s.SetInt("key_level", 17);
        s.SetString("DAILY_RATE_TIME", "2024_3_7_9_5_30");
    }
    void TearDown() override {
        // The fault is global. Resetting it here covers tests that stop early at a failed
        // assertion.
        FaultVfs::fault = FaultVfs::Fault::None;
        fs::remove_all(dir);
    }
    bool NothingSetAside() const {
        // Recognises a file that was set aside by the word "broken" in its name.
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find("broken") != std::string::npos) return false;
        return true;
    }
    // Opens through the default file layer, out of reach of the faults. The fallback of -1 tells a
    // lost key from the level 0 that a store without its file reports.
    int SavedLevel() const {
        PersistentStore s;
        EXPECT_TRUE(s.Open(path)) << s.problem();
        return s.GetInt("key_level", -1);
    }
    fs::path dir;
    std::string path;
};

// Another process holds the file under a lock until told to let go.
class LockHolder {
public:
    // Two pipes join the processes: the child reports on the first whether it got the lock, then
    // waits on the second until the parent closes its end. The constructor returns only after the
    // report, so the lock is already in place when the test goes on.
    LockHolder(const std::string& path, bool exclusive) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            // The child's own copy of the write end must go, or its read below would never see the
            // parent close the pipe.
            close(release[1]);
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            // The exclusive form shuts out readers too. Setting the locking mode first matters,
            // since in write-ahead logging BEGIN EXCLUSIVE alone still lets others read. The other
            // form blocks only writers, so the store can still take its values from the file.
            const char* sql = exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM kv;"
                                        : "BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv (key, kind, ival) VALUES ('x', 0, 1);";
            const char ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 1 : 0;
            if (write(ready[1], &ok, 1) != 1) _exit(1);
            char c;
            // Ends when the parent closes its end or dies, so the child cannot be left behind
            // holding the lock.
            while (read(release[0], &c, 1) > 0) {
            }
            // Drops the inserted row, which was there only to take the write lock.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char ok = 0;
        // If the child dies before reporting, the read returns 0 and the lock counts as not taken.
        m_locked = read(ready[0], &ok, 1) == 1 && ok == 1;
        close(ready[0]);
    }
    ~LockHolder() { Release(); }
    bool locked() const { return m_locked; }
    // May be called more than once, by the test and again by the destructor. Waiting for the child
    // means that the lock is gone on return.
    void Release() {
        if (m_release >= 0) close(m_release);
        m_release = -1;
        if (m_pid > 0) waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_locked = false;
};

TEST_F(StoreTrouble, AWriteLockKeepsTheFileTheRunGoesOnItsValuesAndSavesThemOnceFree) {
    const std::string before = Bytes(path);
    LockHolder holder(path, false);
    ASSERT_TRUE(holder.locked());
    PersistentStore s;
    EXPECT_FALSE(s.Open(path));
    // FromFile means memory holds the file's own values, which is what later allows them to be
    // written back.
    EXPECT_EQ(s.mode(), PersistentStore::Mode::FromFile) << s.problem();
    EXPECT_NE(s.problem().find(path), std::string::npos);
    EXPECT_NE(s.problem().find("locked"), std::string::npos) << "SQLite's own words: " << s.problem();
    EXPECT_EQ(s.GetInt("key_level"), 17) << "seeded from the file";
    s.SetInt("key_level", 18);
    EXPECT_FALSE(s.RetryFile()) << "still locked";
    holder.Release();
    // Moves the values in memory, including the level 18 set during the lock, into the file and
    // continues on the file from there.
    EXPECT_TRUE(s.RetryFile());
    EXPECT_EQ(s.mode(), PersistentStore::Mode::File);
    s.SetString("after", "yes");
    s.Close();
    EXPECT_TRUE(NothingSetAside());
    PersistentStore again;
    ASSERT_TRUE(again.Open(path)) << again.problem();
    EXPECT_EQ(again.GetInt("key_level"), 18);
    EXPECT_EQ(again.GetString("DAILY_RATE_TIME"), "2024_3_7_9_5_30");
    EXPECT_EQ(again.GetString("after"), "yes");
}

TEST_F(StoreTrouble, AFileThatCannotBeReadIsNeverWrittenOver) {
    {
        LockHolder holder(path, true);
        ASSERT_TRUE(holder.locked());
        PersistentStore s;
        EXPECT_FALSE(s.Open(path));
        EXPECT_EQ(s.mode(), PersistentStore::Mode::WithoutFile) << s.problem();
        EXPECT_EQ(s.GetInt("key_level"), 0) << "defaults";
        s.SetInt("key_level", 1);  // the menu's defaults, a new game
        s.DeleteAll();
        // With the lock gone the file could be written, so the refusal that follows comes from the
        // mode and not from the lock.
        holder.Release();
        EXPECT_FALSE(s.RetryFile()) << "defaults are never written over the progress they stand in for";
        s.SetInt("key_level", 2);
    }
    EXPECT_TRUE(NothingSetAside());
    EXPECT_EQ(SavedLevel(), 17);
}

TEST_F(StoreTrouble, FaultsFromTheVfsKeepTheFile) {
    FaultVfs::Register();
    struct Case {
        FaultVfs::Fault fault;
        PersistentStore::Mode mode;  // at start
        const char* says;
        int level;                   // read at start
    };
    // A read-only file can still supply its level of 17, while a read error leaves the store with
    // the default 0.
    const Case cases[] = {
        {FaultVfs::Fault::ReadOnly, PersistentStore::Mode::FromFile, "read-only", 17},
        {FaultVfs::Fault::ReadError, PersistentStore::Mode::WithoutFile, "disk I/O error", 0},
    };
    for (const Case& c : cases) {
        // Set before Open, because the read-only fault takes effect only while a file is being
        // opened.
        FaultVfs::fault = c.fault;
        PersistentStore s;
        EXPECT_FALSE(s.Open(path, "fault"));
        EXPECT_EQ(s.mode(), c.mode) << s.problem();
        EXPECT_NE(s.problem().find(c.says), std::string::npos) << s.problem();
        EXPECT_EQ(s.GetInt("key_level"), c.level);
        s.SetInt("key_level", 99);
        // Closed while the fault is still on, so that the 99 gets no later chance to reach the
        // file.
        s.Close();
        FaultVfs::fault = FaultVfs::Fault::None;
        EXPECT_TRUE(NothingSetAside());
        EXPECT_EQ(SavedLevel(), 17) << s.problem();
    }
}

TEST_F(StoreTrouble, AFullDiskMidRunGoesOnInMemoryAndSavesWhenThereIsRoom) {
    FaultVfs::Register();
    PersistentStore s;
    ASSERT_TRUE(s.Open(path, "fault")) << s.problem();
    // The disk fills up only after a successful open, so it is a write in mid-run that fails and
    // not the start.
    FaultVfs::fault = FaultVfs::Fault::Full;
    s.SetInt("key_level", 18);
    s.SetInt("VIRTUAL_CURRENCY", 300);
    // The failed write must not lose its value: the store moves to memory with what it had plus
    // the new level.
    EXPECT_EQ(s.mode(), PersistentStore::Mode::FromFile);
    EXPECT_NE(s.problem().find("full"), std::string::npos) << s.problem();
    EXPECT_EQ(s.GetInt("key_level"), 18);
    EXPECT_FALSE(s.RetryFile());
    FaultVfs::fault = FaultVfs::Fault::None;
    EXPECT_TRUE(s.RetryFile());
    s.Close();
    // A new store through the default layer shows that both values set while the disk was full
    // were saved by the retry.
    PersistentStore again;
    ASSERT_TRUE(again.Open(path));
    EXPECT_EQ(again.GetInt("key_level"), 18);
    EXPECT_EQ(again.GetInt("VIRTUAL_CURRENCY"), 300);
    EXPECT_TRUE(NothingSetAside());
}
}  // namespace

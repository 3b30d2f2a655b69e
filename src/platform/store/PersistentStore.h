#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

// The persistent key-value store: int, float and string values by key. Every
// write is its own durable transaction. Reads come from memory.
//
// A file is set aside (renamed, never deleted) only when SQLite says it is not
// a database or is corrupt, or its quick_check fails; the game then starts on
// a new file with defaults. Any other trouble (a lock held by another process,
// a read-only file, a full disk, an I/O error) keeps the file: the store runs
// on memory, seeded from the file when it could at least be read, and tries
// the file again later. Values are written back only over a file this run
// read; a memory store of defaults is never written over the progress it
// stands in for.
class PersistentStore {
public:
    // An in-memory store (no file).
    PersistentStore();
    ~PersistentStore();
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    enum class Mode {
        Memory,       // no file asked for
        File,         // values go to the file
        FromFile,     // on memory, seeded from the file, which could not be written; retried
        WithoutFile,  // on memory with defaults: the file could not be read and is left alone
    };

    // Opens (or creates) the store file. Returns false when anything went
    // wrong; problem() then says what, with the path and SQLite's message.
    // vfs: an SQLite VFS by name (tests inject faults with one).
    bool Open(const std::string& path, const char* vfs = nullptr);
    // Reads a store file's bytes from memory as Open reads the file; writes
    // then go to that memory (mode Memory). False with problem() when they are
    // not a usable store (tools, fuzzing).
    bool OpenImage(const void* bytes, std::size_t size);
    void Close();
    bool isOpen() const;
    Mode mode() const { return m_mode; }
    static const char* ModeName(Mode m);
    // Tries the file again after trouble (writes do too, at most every few
    // seconds). A seeded store writes what changed meanwhile and goes back to
    // its file; true when the store is on its file.
    bool RetryFile();
    static constexpr std::chrono::seconds kRetryEvery{5};
    const std::string& path() const { return m_path; }
    // Empty when the last Open went well; otherwise one line with path and reason.
    const std::string& problem() const { return m_problem; }
    // Where a broken file was moved, if it was.
    const std::string& setAsidePath() const { return m_setAside; }

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Reads for values the game can use only within limits. A stored value
    // outside [min, max] (or of another kind) reads as `fallback`, with one log
    // line naming the key and the value (once per key until it is written again).
    int GetIntWithin(const std::string& key, int defaultValue, int min, int max, int fallback) const;
    // The same, reading as the nearer limit.
    int GetIntClamped(const std::string& key, int defaultValue, int min, int max) const;
    // [min, below); a stored value that is not a finite number also reads as fallback.
    float GetFloatWithin(const std::string& key, float defaultValue, float min, float below, float fallback) const;
    // For readers with rules of their own (an index that wraps): the same log line, once.
    void ReportUnusable(const std::string& key, const std::string& readAs) const;

    // Bools are ints: true exactly when the stored int is 1; a missing key gives the default.
    bool GetBool(const std::string& key, bool defaultValue) const;
    void SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

    std::size_t size() const { return m_values.size(); }
    using Value = std::variant<int, float, std::string>;
    const std::map<std::string, Value>& values() const { return m_values; }
    // Writes that failed to reach the file (disk full, file removed); the values stay in memory.
    int failedWrites() const { return m_failedWrites; }

private:
    struct Db;
    struct Opened;
    Opened OpenFile(const std::string& path) const;
    // Checks and reads an open connection, then makes sure it can be written.
    static Opened Examine(std::unique_ptr<Db> db);
    void SetAside(const std::string& reason);
    void Write(const std::string& key, const Value& v);
    std::string Describe(const std::string& key) const;
    // A write to the file failed: go on in memory, remembering what to write later.
    void Degrade(const std::string& key, const std::string& why);
    void MaybeRetry();
    bool WriteBack(Db& db);

    std::unique_ptr<Db> m_db;
    std::map<std::string, Value> m_values;
    mutable std::set<std::string> m_reported;  // keys whose unusable value was logged
    std::string m_path, m_vfs, m_problem, m_setAside;
    Mode m_mode = Mode::Memory;
    int m_failedWrites = 0;
    // Keys set or deleted while on memory, to write back to a file this run read.
    std::set<std::string> m_dirty;
    bool m_dirtyAll = false;  // a delete-all happened meanwhile
    std::chrono::steady_clock::time_point m_lastTry{};
};

// The process's store, as the game sees it (the engine's key-value store).
// Until the app binds a file-backed store, an in-memory one serves.
class Prefs {
public:
    static void Bind(PersistentStore* store) { s_store = store; }
    static PersistentStore& Store();

    static int GetInt(const std::string& k, int d = 0) { return Store().GetInt(k, d); }
    static float GetFloat(const std::string& k, float d = 0.f) { return Store().GetFloat(k, d); }
    static std::string GetString(const std::string& k, const std::string& d = "") { return Store().GetString(k, d); }
    static void SetInt(const std::string& k, int v) { Store().SetInt(k, v); }
    static void SetFloat(const std::string& k, float v) { Store().SetFloat(k, v); }
    static void SetString(const std::string& k, const std::string& v) { Store().SetString(k, v); }
    static bool HasKey(const std::string& k) { return Store().HasKey(k); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool GetBool(const std::string& k, bool d) { return Store().GetBool(k, d); }
    static int GetIntWithin(const std::string& k, int d, int min, int max, int fallback) {
        return Store().GetIntWithin(k, d, min, max, fallback);
    }
    static int GetIntClamped(const std::string& k, int d, int min, int max) { return Store().GetIntClamped(k, d, min, max); }
    static float GetFloatWithin(const std::string& k, float d, float min, float below, float fallback) {
        return Store().GetFloatWithin(k, d, min, below, fallback);
    }
    static void ReportUnusable(const std::string& k, const std::string& readAs) { Store().ReportUnusable(k, readAs); }
    static void SetBool(const std::string& k, bool v) { Store().SetBool(k, v); }

private:
    static inline PersistentStore* s_store = nullptr;
};

/*
 * Serves saved values from a map in memory and mirrors changes into a SQLite table. Open fills the
 * map through Examine, and m_mode then decides what becomes of a change: File writes it at once,
 * FromFile marks its key for a later RetryFile, and the other modes keep it in memory. A failed
 * write goes through Degrade, which turns File into FromFile; WriteBack must bring the marked keys
 * into the file before File returns. Getters read the map and do not touch the database.
 */
#include "platform/store/PersistentStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {
// These numbers are stored in the kind column, so changing one would make existing files read
// wrongly.
enum Kind { KindInt = 0, KindFloat = 1, KindString = 2 };
}

struct PersistentStore::Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    // Statements go before the connection, as sqlite3_close refuses to close one that still has
    // statements. Finalizing null does nothing, so a Db that was only half set up is cleaned up
    // too.
    ~Db() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        if (db) sqlite3_close(db);
    }
};

// The outcome of one attempt to open. read without db means the contents are known but cannot be
// written, which lets Open seed the store from them; corrupt is what leads Open to set the file
// aside.
struct PersistentStore::Opened {
    std::unique_ptr<Db> db;  // set: ready to write
    std::map<std::string, Value> values;
    bool read = false;       // values hold the file's contents
    bool corrupt = false;    // SQLite says the file is no database, or damaged
    std::string reason;      // what went wrong, with SQLite's message
};

namespace {
// Binds the key, and the value of an upsert (none for a delete).
void Bind(sqlite3_stmt* st, const std::string& key, const PersistentStore::Value* v) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The delete statement has one parameter, so there is nothing more to bind.
    if (!v) return;
    // Bindings outlive a reset. Without these nulls, an int written after a string would carry the
    // old text into its row; with them 5 is stored as ival 5 and nulls in fval and sval.
    sqlite3_bind_null(st, 3);
    sqlite3_bind_null(st, 4);
    sqlite3_bind_null(st, 5);
    if (auto* i = std::get_if<int>(v)) {
        sqlite3_bind_int(st, 2, KindInt);
        sqlite3_bind_int64(st, 3, *i);
    } else if (auto* f = std::get_if<float>(v)) {
        sqlite3_bind_int(st, 2, KindFloat);
        sqlite3_bind_double(st, 4, *f);
    } else {
        const auto& str = std::get<std::string>(*v);
        sqlite3_bind_int(st, 2, KindString);
        sqlite3_bind_text(st, 5, str.c_str(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
    }
}

// The low byte of an extended code is its primary code: 267 & 0xff is 11, SQLITE_CORRUPT. Other
// failures, such as a lock or a full disk, say nothing against the contents and must not lead to
// SetAside.
bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
}  // namespace

PersistentStore::PersistentStore() = default;
PersistentStore::~PersistentStore() { Close(); }

bool PersistentStore::isOpen() const { return m_db != nullptr; }

// Nothing needs flushing in File mode, where each write was committed as it was made. The map is
// kept, so getters go on answering.
void PersistentStore::Close() {
    m_db.reset();
    if (m_mode != Mode::Memory) m_mode = Mode::Memory;
}

const char* PersistentStore::ModeName(Mode m) {
    switch (m) {
        case Mode::File: return "file";
        case Mode::FromFile: return "memory seeded from the file";
        case Mode::WithoutFile: return "memory with defaults";
        default: return "memory";
    }
}

// Creates the file if it is missing, so a caller that needs to know whether it existed must look
// first. NOMUTEX leaves the locking to the caller: two threads must not use the connection at
// once.
PersistentStore::Opened PersistentStore::OpenFile(const std::string& path) const {
    auto db = std::make_unique<Db>();
    const int rc = sqlite3_open_v2(path.c_str(), &db->db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   m_vfs.empty() ? nullptr : m_vfs.c_str());
    if (rc != SQLITE_OK) {
        Opened out;
        // A failed open usually still yields a handle that holds the message; with no handle, the
        // text comes from the code alone. The Db destructor closes the handle either way.
        out.reason = std::string("cannot open: ") + (db->db ? sqlite3_errmsg(db->db) : sqlite3_errstr(rc));
        out.corrupt = IsCorruption(rc);
        return out;
    }
    return Examine(std::move(db));
}

// Takes over the connection, reads the values and then tests writing. The connection is handed
// back only when both worked; an early return closes it, and out tells how far it got.
PersistentStore::Opened PersistentStore::Examine(std::unique_ptr<Db> db) {
    Opened out;
    // Must run before another call on the connection replaces its error message.
    auto note = [&](const std::string& what, int rc) {
        out.reason = what + ": " + sqlite3_errmsg(db->db);
        out.corrupt = IsCorruption(rc);
    };
    int rc = SQLITE_OK;
    sqlite3_extended_result_codes(db->db, 1);
    // Short: a lock held by another process must not stall the start.
    sqlite3_busy_timeout(db->db, 200);

    // Read first: a file that can be read but not written still seeds the store.
    sqlite3_stmt* check = nullptr;
    if ((rc = sqlite3_prepare_v2(db->db, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK)
        {
        note("quick_check", rc);
        return out;
    }
    // A sound database gives the single row "ok". Problem rows are joined here, so the comparison
    // below fails and the text ends up in the reason.
    std::string verdict;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(check, 0);
        if (t) verdict += reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) {
        note("quick_check", sqlite3_extended_errcode(db->db));
        return out;
    }
    if (verdict != "ok") {
        out.reason = "integrity check failed: " + verdict;
        out.corrupt = true;
        return out;
    }
    sqlite3_stmt* sel = nullptr;
    // A newly created file has no table yet. That is no error: it reads as an empty store, and the
    // table is made further down.
    rc = sqlite3_prepare_v2(db->db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", -1,
                            &sel, nullptr);
    if (rc != SQLITE_OK) {
        note("read", rc);
        return out;
    }
    rc = sqlite3_step(sel);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(sel, 0) > 0;
    sqlite3_finalize(sel);
    if (rc != SQLITE_ROW) {
        note("read", sqlite3_extended_errcode(db->db));
        return out;
    }
    if (hasTable) {
        if ((rc = sqlite3_prepare_v2(db->db, "SELECT key, kind, ival, fval, sval FROM kv", -1, &sel, nullptr)) !=
            SQLITE_OK)
            {
        note("read", rc);
        return out;
    }
        while ((rc = sqlite3_step(sel)) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(sel, 0));
            if (!k) continue;
            switch (sqlite3_column_int(sel, 1)) {
                // A file written by something else may hold any 64-bit number: beyond the
                // value kinds they read as the nearest limit (floats: infinite), never wrapped.
                case KindInt: {
                    // 3000000000 reads as 2147483647; a plain conversion to a 32-bit int would
                    // give -1294967296.
                    const sqlite3_int64 n = sqlite3_column_int64(sel, 2);
                    out.values[k] = static_cast<int>(std::clamp<sqlite3_int64>(n, std::numeric_limits<int>::min(),
                                                                               std::numeric_limits<int>::max()));
                    break;
                }
                case KindFloat: {
                    const double d = sqlite3_column_double(sel, 3);
                    // The range is tested as double, before the cast: 1e39 is beyond a float and
                    // becomes infinity. NaN has its own case because it would fail both
                    // comparisons.
                    const double top = std::numeric_limits<float>::max();
                    out.values[k] = std::isnan(d) ? std::numeric_limits<float>::quiet_NaN()
                                    : d > top     ? std::numeric_limits<float>::infinity()
                                    : d < -top    ? -std::numeric_limits<float>::infinity()
                                                  : static_cast<float>(d);
                    break;
                }
                // A kind not known here is read as text too, and a null text as the empty string.
                default: {
                    const unsigned char* t = sqlite3_column_text(sel, 4);
                    out.values[k] = std::string(t ? reinterpret_cast<const char*>(t) : "");
                }
            }
        }
        sqlite3_finalize(sel);
        if (rc != SQLITE_DONE) {
            // Open takes over the values even when read is false, so a partly read table must not
            // stay in them.
            out.values.clear();
            {
        note("read", sqlite3_extended_errcode(db->db));
        return out;
    }
        }
    }
    out.read = true;

    // Then make sure it can be written, now rather than at the first failed write.
    auto exec = [&](const char* sql) {
        if (sqlite3_exec(db->db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        note(sql, sqlite3_extended_errcode(db->db));
        return false;
    };
    // read is already true, so Open keeps these values and runs as FromFile.
    if (sqlite3_db_readonly(db->db, "main") == 1) {
        out.reason = "the file opens read-only";
        return out;
    }
    // CREATE TABLE IF NOT EXISTS writes nothing when the table is there, so it proves little.
    // BEGIN IMMEDIATE asks for the write lock, and the ROLLBACK gives it back with nothing
    // changed.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
              " ival INTEGER, fval REAL, sval TEXT)") ||
        !exec("BEGIN IMMEDIATE") || !exec("ROLLBACK"))
        return out;
    // One statement both inserts and overwrites. The update replaces kind and all three value
    // columns, so a key may change its type. Both statements are prepared once and reused for
    // later writes.
    if ((rc = sqlite3_prepare_v2(db->db,
                                 "INSERT INTO kv (key, kind, ival, fval, sval) VALUES (?1, ?2, ?3, ?4, ?5)"
                                 " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival,"
                                 " fval = excluded.fval, sval = excluded.sval",
                                 -1, &db->upsert, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db->db, "DELETE FROM kv WHERE key = ?1", -1, &db->remove, nullptr)) != SQLITE_OK)
        {
        note("prepare", rc);
        return out;
    }
    // From here on a write may wait up to two seconds for another process's lock before it counts
    // as failed.
    sqlite3_busy_timeout(db->db, 2000);
    // Moved last, since note still needs the connection on the paths above.
    out.db = std::move(db);
    return out;
}

// Loads a database from bytes, which are copied, so the caller keeps its own. The mode stays
// Memory: changes go to the image in memory, and a write that fails neither drops the connection
// nor starts retries.
bool PersistentStore::OpenImage(const void* bytes, std::size_t size) {
    Close();
    m_values.clear();
    m_reported.clear();
    m_dirty.clear();
    m_dirtyAll = false;
    m_path.clear();
    m_problem.clear();
    m_setAside.clear();
    auto db = std::make_unique<Db>();
    int rc = sqlite3_open_v2(":memory:", &db->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite will free or resize this buffer itself, so it must come from SQLite's allocator. A
    // request for 0 bytes returns null, which would look like a failed allocation; hence at least
    // 1.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(size ? size : 1));
    Opened o;
    if (rc != SQLITE_OK || !copy) {
        sqlite3_free(copy);
        o.reason = rc != SQLITE_OK ? sqlite3_errstr(rc) : "cannot allocate";
    } else {
        // bytes may be null when size is 0, and memcpy must not be given a null pointer.
        if (size) std::memcpy(copy, bytes, size);
        // The game's files are in WAL mode, which memory cannot open: read such
        // an image as the same file in rollback mode (header bytes 18 and 19).
        if (size >= 20 && std::memcmp(copy, "SQLite format 3", 16) == 0 && copy[18] == 2 && copy[19] == 2)
            copy[18] = copy[19] = 1;
        // SQLite owns the copy from here, whatever the outcome.
        rc = sqlite3_deserialize(db->db, "main", copy, static_cast<sqlite3_int64>(size),
                                 static_cast<sqlite3_int64>(size),
                                 SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
        if (rc == SQLITE_OK) o = Examine(std::move(db));
        else o.reason = std::string("cannot load the image: ") + sqlite3_errstr(rc);
    }
    // Like a file: what could be read is kept, a damaged image gives defaults.
    m_values = std::move(o.values);
    if (o.db) {
        m_db = std::move(o.db);
        return true;
    }
    m_problem = "store image of " + std::to_string(size) + " bytes cannot be used (" + o.reason + ")";
    return false;
}

// Renames the damaged file so that its path is free for a new store. m_setAside is filled only if
// that worked; Open relies on this and creates nothing while the damaged file is still in place.
void PersistentStore::SetAside(const std::string& reason) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::string aside = m_path + ".broken-" + std::to_string(stamp);
    // A name already taken gets -1, then -2 and so on, as a rename could replace a file kept
    // earlier in the same second.
    for (int n = 1; fs::exists(aside); ++n) aside = m_path + ".broken-" + std::to_string(stamp) + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(m_path, aside, ec);
    if (ec) {
        m_problem = "store " + m_path + " is damaged (" + reason + ") and cannot be set aside (" + ec.message() +
                    "); running on memory with defaults";
        return;
    }
    // The journal files belong to the broken file.
    for (const char* ext : {"-wal", "-shm"}) {
        // A journal left behind would lie next to the new store under the name SQLite looks for.
        // It may also hold the broken file's latest commits, so it moves along under the matching
        // name.
        if (fs::exists(m_path + ext)) fs::rename(m_path + ext, aside + ext, ec);
    }
    m_setAside = aside;
    m_problem = "store " + m_path + " is damaged (" + reason + "); kept aside as " + aside + ", starting with defaults";
}

// Returns true only if the file itself could be used. After damage the answer is false even when a
// fresh store was created and the mode is File, so false does not mean that changes are lost.
bool PersistentStore::Open(const std::string& path, const char* vfs) {
    Close();
    m_values.clear();
    m_dirty.clear();
    m_dirtyAll = false;
    m_path = path;
    m_vfs = vfs ? vfs : "";
    m_problem.clear();
    m_setAside.clear();
    m_lastTry = std::chrono::steady_clock::now();
    // Asked before OpenFile, which would create the file.
    const bool existed = fs::exists(path);
    Opened o = OpenFile(path);
    if (o.db) {
        m_db = std::move(o.db);
        m_values = std::move(o.values);
        m_mode = Mode::File;
        return true;
    }
    if (o.corrupt && existed) {
        SetAside(o.reason);
        Log::Error("{}", m_problem);
        // Stays like this if the damaged file could not be moved: changes then live in memory, and
        // RetryFile leaves the file alone.
        m_mode = Mode::WithoutFile;
        if (!m_setAside.empty()) {
            Opened fresh = OpenFile(path);
            if (fresh.db) {
                m_db = std::move(fresh.db);
                m_mode = Mode::File;
            } else {
                m_problem += "; a new store cannot be created either: " + fresh.reason;
                Log::Error("{}", m_problem);
            }
        }
        return false;
    }
    // Not the file's fault: keep it, run on memory, try again later. Only what
    // was read may be written back; a file that did not exist holds nothing to lose.
    const bool seeded = o.read || !existed;
    m_values = std::move(o.values);
    // A read-only file was read, so it gives FromFile. An existing file that stayed locked was not
    // read and gives WithoutFile, since writing defaults over it could destroy good values. A
    // missing file that cannot be created gives FromFile.
    m_mode = seeded ? Mode::FromFile : Mode::WithoutFile;
    m_problem = "store " + path + ": " + o.reason + "; the file is kept and the game runs on " +
                (seeded ? (existed ? "its values in memory, saving them when the file can be written again"
                                   : "memory, creating the file when it can")
                        : "defaults in memory, leaving the file as it is");
    Log::Error("{}", m_problem);
    return false;
}

// The new value is already in m_values, or gone from it after a delete, so noting the key is
// enough for WriteBack. In File mode this destroys the connection and its statements; callers must
// be done with them and must have copied the error text.
void PersistentStore::Degrade(const std::string& key, const std::string& why) {
    ++m_failedWrites;
    if (!key.empty()) m_dirty.insert(key);
    if (m_mode == Mode::File) {
        m_db.reset();
        m_mode = Mode::FromFile;
        m_lastTry = std::chrono::steady_clock::now();
        m_problem = "store " + m_path + ": " + why + "; running on memory and saving when the file can be written again";
        Log::Error("{}", m_problem);
    }
}

// Write calls this, so attempts come with writes and not from a timer. The steady clock keeps the
// interval right when the system time is changed.
void PersistentStore::MaybeRetry() {
    if (m_mode != Mode::FromFile) return;
    if (std::chrono::steady_clock::now() - m_lastTry < kRetryEvery) return;
    RetryFile();
}

// Brings the file up to date in one transaction, so a failure leaves it as it was and the marks
// stay for the next attempt. After DeleteAll and then a write of "a", the table is emptied first
// and "a" put in, which leaves just that key.
bool PersistentStore::WriteBack(Db& db) {
    if (sqlite3_exec(db.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = !m_dirtyAll || sqlite3_exec(db.db, "DELETE FROM kv", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const std::string& key : m_dirty) {
        if (!ok) break;
        auto it = m_values.find(key);
        // A marked key that is no longer in the map was deleted meanwhile, so its row goes too.
        sqlite3_stmt* st = it == m_values.end() ? db.remove : db.upsert;
        Bind(st, key, it == m_values.end() ? nullptr : &it->second);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    ok = ok && sqlite3_exec(db.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Also needed after a failed COMMIT, which can leave the transaction open.
    if (!ok) sqlite3_exec(db.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// Memory and WithoutFile are refused, so a file whose contents were not read is not written to.
// The values that OpenFile reads here are ignored, as the map is the newer copy.
bool PersistentStore::RetryFile() {
    if (m_mode == Mode::File) return true;
    if (m_mode != Mode::FromFile || m_path.empty()) return false;
    m_lastTry = std::chrono::steady_clock::now();
    Opened o = OpenFile(m_path);
    // The connection is adopted only after the write-back; on failure the local one closes and the
    // mode stays FromFile.
    if (!o.db || !WriteBack(*o.db)) return false;
    m_db = std::move(o.db);
    m_mode = Mode::File;
    Log::Info("store {}: the file can be written again; {} changed value(s) saved", m_path,
              m_dirtyAll ? m_values.size() : m_dirty.size());
    m_dirty.clear();
    m_dirtyAll = false;
    return true;
}

// The map changes first, so getters see the value even if the file refuses it. Forgetting the key
// in m_reported lets an unusable new value be logged again.
void PersistentStore::Write(const std::string& key, const Value& v) {
    m_values[key] = v;
    m_reported.erase(key);
    if (!m_db) {
        if (m_mode == Mode::FromFile) {
            // Marked before the retry, so a successful one saves this key as well.
            m_dirty.insert(key);
            MaybeRetry();
        }
        return;
    }
    sqlite3_stmt* st = m_db->upsert;
    Bind(st, key, &v);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    // The message is taken before the reset and before Degrade, which may close the connection.
    const std::string why = ok ? "" : std::string("write of '") + key + "' failed: " + sqlite3_errmsg(m_db->db);
    sqlite3_reset(st);
    if (!ok) Degrade(key, why);
}

// A value of another type counts as missing and is not converted: a stored float 3.0 gives d.
// GetFloat and GetString follow the same rule.
int PersistentStore::GetInt(const std::string& key, int d) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return d;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return d;
}

float PersistentStore::GetFloat(const std::string& key, float d) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return d;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return d;
}

std::string PersistentStore::GetString(const std::string& key, const std::string& d) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return d;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return d;
}

void PersistentStore::SetInt(const std::string& key, int value) { Write(key, value); }
void PersistentStore::SetFloat(const std::string& key, float value) { Write(key, value); }
void PersistentStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }
bool PersistentStore::HasKey(const std::string& key) const { return m_values.count(key) != 0; }

bool PersistentStore::GetBool(const std::string& key, bool d) const {
    if (!HasKey(key)) return d;
    // Only the int 1 is true. A stored 2 or a text gives false and not d, which is for missing
    // keys.
    return GetInt(key, 0) == 1;
}

void PersistentStore::DeleteKey(const std::string& key) {
    m_values.erase(key);
    m_reported.erase(key);
    if (!m_db) {
        // The missing entry tells WriteBack to delete the row. No retry starts here; the key waits
        // for a later Write or RetryFile.
        if (m_mode == Mode::FromFile) m_dirty.insert(key);
        return;
    }
    sqlite3_reset(m_db->remove);
    sqlite3_bind_text(m_db->remove, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(m_db->remove) == SQLITE_DONE;
    const std::string why = ok ? "" : "delete of '" + key + "' failed: " + sqlite3_errmsg(m_db->db);
    sqlite3_reset(m_db->remove);
    if (!ok) Degrade(key, why);
}

void PersistentStore::DeleteAll() {
    m_values.clear();
    m_reported.clear();
    if (!m_db) {
        if (m_mode == Mode::FromFile) {
            m_dirtyAll = true;
            // Earlier marks are pointless once the whole table is to be emptied; keys written from
            // now on are marked anew.
            m_dirty.clear();
        }
        return;
    }
    if (sqlite3_exec(m_db->db, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = std::string("delete-all failed: ") + sqlite3_errmsg(m_db->db);
        // Set before Degrade, which gets no key here, so the pending delete-all is known when the
        // mode becomes FromFile.
        m_dirtyAll = true;
        Degrade("", why);
    }
}

std::string PersistentStore::Describe(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return "missing";
    if (auto* i = std::get_if<int>(&it->second)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&it->second)) return fmt::format("{}", *f);
    const std::string& t = std::get<std::string>(it->second);
    // A text of 80 bytes is shown whole; from 81 on it is cut and its full length given, which
    // keeps log entries short.
    return t.size() > 80 ? fmt::format("the text \"{}…\" ({} bytes)", t.substr(0, 80), t.size())
                         : fmt::format("the text \"{}\"", t);
}

void PersistentStore::ReportUnusable(const std::string& key, const std::string& readAs) const {
    // insert reports false for a key already in the set, so a value read again and again is logged
    // once, until the key is written or deleted.
    if (!m_reported.insert(key).second) return;
    Log::Warn("saved value {} = {} cannot be used; read as {}", key, Describe(key), readAs);
}

// Both limits are included. A missing key gives defaultValue, with no range check and no log
// entry; a wrong type or a value out of range gives fallback and is reported.
int PersistentStore::GetIntWithin(const std::string& key, int defaultValue, int min, int max, int fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const int* i = std::get_if<int>(&it->second);
    if (i && *i >= min && *i <= max) return *i;
    ReportUnusable(key, std::to_string(fallback));
    return fallback;
}

// Picks the nearer limit as the fallback and leaves the checks to GetIntWithin. For 0 to 10, a
// stored 15 gives 10 and -3 gives 0; a value that is not an int also gives 0, the minimum.
int PersistentStore::GetIntClamped(const std::string& key, int defaultValue, int min, int max) const {
    auto it = m_values.find(key);
    const int* i = it == m_values.end() ? nullptr : std::get_if<int>(&it->second);
    const int fallback = i && *i > max ? max : min;
    return GetIntWithin(key, defaultValue, min, max, fallback);
}

float PersistentStore::GetFloatWithin(const std::string& key, float defaultValue, float min, float below,
                                      float fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    // An int is a number too (written by an older build or by hand).
    float f = std::numeric_limits<float>::quiet_NaN();
    if (auto* fp = std::get_if<float>(&it->second)) f = *fp;
    if (auto* ip = std::get_if<int>(&it->second)) f = static_cast<float>(*ip);
    // f is still NaN if the value is a text, so isfinite turns that away together with stored
    // infinities. min is included and below is not: for 0 to 1, 0 passes and 1 gives the fallback.
    if (std::isfinite(f) && f >= min && f < below) return f;
    ReportUnusable(key, fmt::format("{}", fallback));
    return fallback;
}

// Until s_store is set, callers share one store in memory, made on first use. What is written
// there is not carried over to the store set later.
PersistentStore& Prefs::Store() {
    static PersistentStore memoryOnly;
    return s_store ? *s_store : memoryOnly;
}

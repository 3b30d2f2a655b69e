#include "platform/store/PersistentStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {
enum Kind { KindInt = 0, KindFloat = 1, KindString = 2 };
}

struct PersistentStore::Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    ~Db() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        if (db) sqlite3_close(db);
    }
};

PersistentStore::PersistentStore() = default;
PersistentStore::~PersistentStore() { Close(); }

bool PersistentStore::isOpen() const { return m_db != nullptr; }

void PersistentStore::Close() { m_db.reset(); }

bool PersistentStore::OpenFile(const std::string& path, std::string& reason) {
    auto db = std::make_unique<Db>();
    auto fail = [&](const char* what) {
        reason = std::string(what) + ": " + (db->db ? sqlite3_errmsg(db->db) : "cannot allocate");
        return false;
    };
    if (sqlite3_open_v2(path.c_str(), &db->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return fail("cannot open");
    sqlite3_busy_timeout(db->db, 2000);
    char* err = nullptr;
    auto exec = [&](const char* sql) {
        if (sqlite3_exec(db->db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
        reason = std::string(sql) + ": " + (err ? err : sqlite3_errmsg(db->db));
        sqlite3_free(err);
        return false;
    };
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL")) return false;
    // A damaged file may still open; read it all to be sure.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db->db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return fail("quick_check");
    std::string verdict;
    while (sqlite3_step(check) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(check, 0);
        if (t) verdict += reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(check);
    if (verdict != "ok") {
        reason = "integrity check failed: " + (verdict.empty() ? std::string(sqlite3_errmsg(db->db)) : verdict);
        return false;
    }
    if (!exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
              " ival INTEGER, fval REAL, sval TEXT)"))
        return false;

    std::map<std::string, Value> values;
    sqlite3_stmt* sel = nullptr;
    if (sqlite3_prepare_v2(db->db, "SELECT key, kind, ival, fval, sval FROM kv", -1, &sel, nullptr) != SQLITE_OK)
        return fail("read");
    int rc;
    while ((rc = sqlite3_step(sel)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(sel, 0));
        if (!k) continue;
        switch (sqlite3_column_int(sel, 1)) {
            // A file written by something else may hold any 64-bit number: beyond the
            // value kinds they read as the nearest limit (floats: infinite), never wrapped.
            case KindInt: {
                const sqlite3_int64 n = sqlite3_column_int64(sel, 2);
                values[k] = static_cast<int>(std::clamp<sqlite3_int64>(n, std::numeric_limits<int>::min(),
                                                                       std::numeric_limits<int>::max()));
                break;
            }
            case KindFloat: {
                const double d = sqlite3_column_double(sel, 3);
                const double top = std::numeric_limits<float>::max();
                values[k] = std::isnan(d) ? std::numeric_limits<float>::quiet_NaN()
                            : d > top     ? std::numeric_limits<float>::infinity()
                            : d < -top    ? -std::numeric_limits<float>::infinity()
                                          : static_cast<float>(d);
                break;
            }
            default: {
                const unsigned char* s = sqlite3_column_text(sel, 4);
                values[k] = std::string(s ? reinterpret_cast<const char*>(s) : "");
            }
        }
    }
    sqlite3_finalize(sel);
    if (rc != SQLITE_DONE) return fail("read");

    if (sqlite3_prepare_v2(db->db,
                           "INSERT INTO kv (key, kind, ival, fval, sval) VALUES (?1, ?2, ?3, ?4, ?5)"
                           " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival,"
                           " fval = excluded.fval, sval = excluded.sval",
                           -1, &db->upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db->db, "DELETE FROM kv WHERE key = ?1", -1, &db->remove, nullptr) != SQLITE_OK)
        return fail("prepare");
    m_db = std::move(db);
    m_values = std::move(values);
    return true;
}

void PersistentStore::SetAside(const std::string& reason) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::string aside = m_path + ".broken-" + std::to_string(stamp);
    for (int n = 1; fs::exists(aside); ++n) aside = m_path + ".broken-" + std::to_string(stamp) + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(m_path, aside, ec);
    if (ec) {
        m_problem = "store " + m_path + " cannot be read (" + reason + ") and cannot be set aside (" + ec.message() +
                    "); running without saving";
        return;
    }
    // The journal files belong to the broken file.
    for (const char* ext : {"-wal", "-shm"}) {
        if (fs::exists(m_path + ext)) fs::rename(m_path + ext, aside + ext, ec);
    }
    m_setAside = aside;
    m_problem = "store " + m_path + " cannot be read (" + reason + "); kept aside as " + aside +
                ", starting with defaults";
}

bool PersistentStore::Open(const std::string& path) {
    Close();
    m_values.clear();
    m_path = path;
    m_problem.clear();
    m_setAside.clear();
    std::string reason;
    if (OpenFile(path, reason)) return true;
    m_db.reset();
    if (!fs::exists(path)) {
        m_problem = "store " + path + " cannot be created: " + reason;
        Log::Error("{}", m_problem);
        return false;
    }
    SetAside(reason);
    Log::Error("{}", m_problem);
    if (!m_setAside.empty()) {
        std::string again;
        if (!OpenFile(path, again)) {
            m_problem += "; a new store cannot be created either: " + again;
            Log::Error("{}", m_problem);
        }
    }
    return false;
}

void PersistentStore::Write(const std::string& key, const Value& v) {
    m_values[key] = v;
    m_reported.erase(key);
    if (!m_db) return;
    sqlite3_stmt* st = m_db->upsert;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_null(st, 3);
    sqlite3_bind_null(st, 4);
    sqlite3_bind_null(st, 5);
    if (auto* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(st, 2, KindInt);
        sqlite3_bind_int64(st, 3, *i);
    } else if (auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(st, 2, KindFloat);
        sqlite3_bind_double(st, 4, *f);
    } else {
        const auto& s = std::get<std::string>(v);
        sqlite3_bind_int(st, 2, KindString);
        sqlite3_bind_text(st, 5, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(st) != SQLITE_DONE) {
        ++m_failedWrites;
        Log::Error("store {}: write of '{}' failed: {}", m_path, key, sqlite3_errmsg(m_db->db));
    }
    sqlite3_reset(st);
}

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
    return GetInt(key, 0) == 1;
}

void PersistentStore::DeleteKey(const std::string& key) {
    m_values.erase(key);
    m_reported.erase(key);
    if (!m_db) return;
    sqlite3_reset(m_db->remove);
    sqlite3_bind_text(m_db->remove, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(m_db->remove) != SQLITE_DONE) ++m_failedWrites;
    sqlite3_reset(m_db->remove);
}

void PersistentStore::DeleteAll() {
    m_values.clear();
    m_reported.clear();
    if (!m_db) return;
    if (sqlite3_exec(m_db->db, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ++m_failedWrites;
        Log::Error("store {}: delete-all failed: {}", m_path, sqlite3_errmsg(m_db->db));
    }
}

std::string PersistentStore::Describe(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return "missing";
    if (auto* i = std::get_if<int>(&it->second)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&it->second)) return fmt::format("{}", *f);
    const std::string& t = std::get<std::string>(it->second);
    return t.size() > 80 ? fmt::format("the text \"{}…\" ({} bytes)", t.substr(0, 80), t.size())
                         : fmt::format("the text \"{}\"", t);
}

void PersistentStore::ReportUnusable(const std::string& key, const std::string& readAs) const {
    if (!m_reported.insert(key).second) return;
    Log::Warn("saved value {} = {} cannot be used; read as {}", key, Describe(key), readAs);
}

int PersistentStore::GetIntWithin(const std::string& key, int defaultValue, int min, int max, int fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const int* i = std::get_if<int>(&it->second);
    if (i && *i >= min && *i <= max) return *i;
    ReportUnusable(key, std::to_string(fallback));
    return fallback;
}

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
    if (std::isfinite(f) && f >= min && f < below) return f;
    ReportUnusable(key, fmt::format("{}", fallback));
    return fallback;
}

PersistentStore& Prefs::Store() {
    static PersistentStore memoryOnly;
    return s_store ? *s_store : memoryOnly;
}

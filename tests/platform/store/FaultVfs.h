/*
 * Wraps SQLite's default file layer and passes calls through to it, except where the chosen fault
 * makes one fail. SQLite allocates one block per open file: the wrapper's own record comes first
 * and the default layer's record directly behind it. Open links the two, and the forwarding
 * functions then find the real file through that link. The fault is one global value that tests
 * switch while stores are open.
 */
#pragma once
// An SQLite VFS of the tests' own over the default one, injecting the faults
// that running as root would otherwise hide: a file that opens read-only, a
// full disk, read errors. Register once; open a store with vfs "fault".
#include <sqlite3.h>

namespace FaultVfs {
enum class Fault { None, ReadOnly, Full, ReadError };
// Reads and writes look at this on every call, so a change also reaches files already open.
// ReadOnly is looked at only in Open and must be set before the store is opened. It stays on until
// set back to None.
inline Fault fault = Fault::None;

struct File {
    // Must stay the first member: SQLite passes a pointer to it, which is cast back to File.
    sqlite3_file base;
    sqlite3_file* real;
    bool mainDb;
};
inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
inline const sqlite3_io_methods* M(sqlite3_file* f) { return Real(f)->pMethods; }

inline int Close(sqlite3_file* f) { return M(f) ? M(f)->xClose(Real(f)) : SQLITE_OK; }
inline int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    // Only the main database fails, so journal files can still be read.
    if (fault == Fault::ReadError && reinterpret_cast<File*>(f)->mainDb) return SQLITE_IOERR_READ;
    return M(f)->xRead(Real(f), b, n, o);
}
inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // Applies to every file, journals included, as a full disk would.
    if (fault == Fault::Full) return SQLITE_FULL;
    return M(f)->xWrite(Real(f), b, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 s) { return M(f)->xTruncate(Real(f), s); }
inline int Sync(sqlite3_file* f, int fl) { return M(f)->xSync(Real(f), fl); }
inline int FileSize(sqlite3_file* f, sqlite3_int64* s) { return M(f)->xFileSize(Real(f), s); }
inline int Lock(sqlite3_file* f, int l) { return M(f)->xLock(Real(f), l); }
inline int Unlock(sqlite3_file* f, int l) { return M(f)->xUnlock(Real(f), l); }
inline int CheckReservedLock(sqlite3_file* f, int* r) { return M(f)->xCheckReservedLock(Real(f), r); }
inline int FileControl(sqlite3_file* f, int op, void* a) { return M(f)->xFileControl(Real(f), op, a); }
inline int SectorSize(sqlite3_file* f) { return M(f)->xSectorSize(Real(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return M(f)->xDeviceCharacteristics(Real(f)); }
inline int ShmMap(sqlite3_file* f, int i, int sz, int e, void volatile** p) { return M(f)->xShmMap(Real(f), i, sz, e, p); }
inline int ShmLock(sqlite3_file* f, int o, int n, int fl) { return M(f)->xShmLock(Real(f), o, n, fl); }
inline void ShmBarrier(sqlite3_file* f) { M(f)->xShmBarrier(Real(f)); }
inline int ShmUnmap(sqlite3_file* f, int d) { return M(f)->xShmUnmap(Real(f), d); }
inline int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    *p = nullptr;  // no memory mapping: every read goes through Read
    return SQLITE_OK;
}
inline int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// The entries must keep the order of SQLite's struct. Version 3 is what announces the shared
// memory functions and Fetch and Unfetch to SQLite.
inline const sqlite3_io_methods kMethods = {3,        Close,    Read,   Write,  Truncate,          Sync,
                                            FileSize, Lock,     Unlock, CheckReservedLock, FileControl,
                                            SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                            ShmUnmap, Fetch, Unfetch};

inline sqlite3_vfs* Base() {
    static sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    return base;
}

inline int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* p = reinterpret_cast<File*>(f);
    // The space behind the record exists because Register asks for it in szOsFile.
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    p->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    int out = 0;
    const int rc = Base()->xOpen(Base(), name, p->real, flags, &out);
    // Read-only as the OS would report it for a file without write permission.
    if (fault == Fault::ReadOnly && p->mainDb) out = (out & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
    if (outFlags) *outFlags = out;
    // SQLite calls xClose only where pMethods is set, so a failed open leaves it null.
    p->base.pMethods = rc == SQLITE_OK ? &kMethods : nullptr;
    return rc;
}

inline void Register() {
    static sqlite3_vfs vfs = [] {
        // Starting from a copy keeps the default behaviour for everything not replaced, such as
        // deleting files or telling the time.
        sqlite3_vfs v = *Base();
        v.zName = "fault";
        // Room for both records: where File takes 24 bytes, SQLite allocates 24 plus what the
        // default layer needs.
        v.szOsFile = static_cast<int>(sizeof(File)) + Base()->szOsFile;
        v.xOpen = Open;
        v.pNext = nullptr;
        return v;
    }();
    // The static runs this once, so each test may call Register. The 0 keeps the default layer the
    // default, and only stores that name "fault" are affected.
    static bool done = (sqlite3_vfs_register(&vfs, 0), true);
    (void)done;
}
}  // namespace FaultVfs

/*
 * Puts a thin layer between SQLite and its default file system: the constructor registers a copy
 * of that VFS whose xOpen is CountingFile::Open, and the destructor makes the real one the default
 * again. Open opens the real file in separate memory and hands SQLite a method table whose entries
 * forward to it. Write and Sync also raise the counters of the installed object, which they reach
 * through the global gCounting. Connections must therefore be opened after the object is made and
 * closed before it is destroyed.
 */
#include "SyncCountingVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <thread>

namespace gr::test {

namespace {

SyncCountingVfs* gCounting = nullptr;  // the one installed (tests make one at a time)
// The thread that ran the constructor. It is set before the VFS is registered, and Write and Sync
// compare the calling thread with it.
std::thread::id gOwnThread;

}  // namespace

// A file of the real file system, with the counting in front of it.
struct CountingFile {
    sqlite3_file base;  // first: SQLite sees a CountingFile as a sqlite3_file
    // Allocated by Open with the size the real VFS asks for; freed by Close, or by Open itself
    // when opening fails.
    sqlite3_file* real;
    // Kept per file, because a VFS may give different files different tables and versions.
    // base.pMethods points into this member, so it lives exactly as long as the file.
    sqlite3_io_methods methods;

    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }
    // The result is taken first, since the memory goes back to SQLite's allocator whatever the
    // real close returned.
    static int Close(sqlite3_file* f) {
        sqlite3_file* real = Real(f);
        const int rc = real->pMethods->xClose(real);
        sqlite3_free(real);
        return rc;
    }
    static int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        // Counted before forwarding, so a write that fails counts too. Writes of other threads are
        // forwarded uncounted.
        if (std::this_thread::get_id() == gOwnThread) ++gCounting->ownWrites_;
        return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
    // One call counts once, whatever its flags and its result.
    static int Sync(sqlite3_file* f, int flags) {
        if (std::this_thread::get_id() == gOwnThread)
            ++gCounting->ownThread_;
        else
            ++gCounting->otherThreads_;
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
    }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
        auto* mine = reinterpret_cast<CountingFile*>(file);
        mine->real = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
        if (!mine->real) return SQLITE_NOMEM;
        // Zeroed so that pMethods reads as null below if the real open returns without setting it.
        std::memset(mine->real, 0, static_cast<size_t>(real->szOsFile));
        const int rc = real->xOpen(real, name, mine->real, flags, outFlags);
        if (rc != SQLITE_OK || !mine->real->pMethods) {
            sqlite3_free(mine->real);
            // A null pMethods tells SQLite that there is no open file here and that xClose must
            // not be called.
            mine->base.pMethods = nullptr;
            return rc;
        }
        // Copying the whole table first carries over iVersion, which tells SQLite which of the
        // later methods it may call.
        mine->methods = *mine->real->pMethods;
        mine->methods.xClose = Close;
        mine->methods.xRead = Read;
        mine->methods.xWrite = Write;
        mine->methods.xTruncate = Truncate;
        mine->methods.xSync = Sync;
        mine->methods.xFileSize = FileSize;
        mine->methods.xLock = Lock;
        mine->methods.xUnlock = Unlock;
        mine->methods.xCheckReservedLock = CheckReservedLock;
        mine->methods.xFileControl = FileControl;
        mine->methods.xSectorSize = SectorSize;
        mine->methods.xDeviceCharacteristics = DeviceCharacteristics;
        // The shared-memory methods exist from version 2 and the memory-mapping ones from version
        // 3, so each group is replaced only where the real table has it.
        if (mine->methods.iVersion >= 2) {
            mine->methods.xShmMap = ShmMap;
            mine->methods.xShmLock = ShmLock;
            mine->methods.xShmBarrier = ShmBarrier;
            mine->methods.xShmUnmap = ShmUnmap;
        }
        if (mine->methods.iVersion >= 3) {
            mine->methods.xFetch = Fetch;
            mine->methods.xUnfetch = Unfetch;
        }
        mine->base.pMethods = &mine->methods;
        return SQLITE_OK;
    }
};

SyncCountingVfs::SyncCountingVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    // A copy keeps the real functions for everything except opening, such as deleting files or
    // telling the time.
    vfs_ = new sqlite3_vfs(*real_);
    vfs_->zName = "gr-sync-counting";
    // SQLite allocates this many bytes for each file and passes them to xOpen, so they must hold a
    // whole CountingFile.
    vfs_->szOsFile = static_cast<int>(sizeof(CountingFile));
    vfs_->pAppData = real_;
    vfs_->xOpen = CountingFile::Open;
    // Both globals are set before registering, because from then on any thread may open a file and
    // sync it.
    gCounting = this;
    gOwnThread = std::this_thread::get_id();
    sqlite3_vfs_register(vfs_, 1);
}

SyncCountingVfs::~SyncCountingVfs() {
    sqlite3_vfs_unregister(vfs_);
    // Registering with 1 makes the real VFS the default again, whatever else is registered.
    sqlite3_vfs_register(real_, 1);
    gCounting = nullptr;
    delete vfs_;
}

}  // namespace gr::test

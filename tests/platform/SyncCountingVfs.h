#pragma once
// A SQLite file system for tests that counts the syncs (fsync, fdatasync)
// asked for through it, apart for the thread that installed it and for every
// other thread. While it lives it is SQLite's default, so every connection
// opened meanwhile goes through it; it forwards everything to the real one.
#include <atomic>

struct sqlite3_vfs;

namespace gr::test {

class SyncCountingVfs {
public:
    SyncCountingVfs();
    ~SyncCountingVfs();
    SyncCountingVfs(const SyncCountingVfs&) = delete;
    SyncCountingVfs& operator=(const SyncCountingVfs&) = delete;

    // Syncs asked for by the thread that made this object, and by all others.
    int ownThreadSyncs() const { return ownThread_.load(); }
    int otherThreadSyncs() const { return otherThreads_.load(); }
    // Writes asked for by the thread that made this object.
    int ownThreadWrites() const { return ownWrites_.load(); }

private:
    friend struct CountingFile;
    std::atomic<int> ownThread_{0}, otherThreads_{0}, ownWrites_{0};
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs* vfs_ = nullptr;
};

}  // namespace gr::test

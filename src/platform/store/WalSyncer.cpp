/*
 * Checkpoints a store's WAL in rounds on a background thread. nudges_ only counts up and synced_
 * takes the count a finished round covered, so the gap between them is the work outstanding. Start
 * and Stop change thread_ without a lock, so calls to them must not overlap.
 */
#include "platform/store/WalSyncer.h"

#include <sqlite3.h>

#include <chrono>
#include <utility>

namespace gr {

WalSyncer::~WalSyncer() { Stop(); }

void WalSyncer::Start(const std::string& path) {
    Stop();
    stopping_ = false;
    hurry_ = false;
    // Counts carry on across restarts; starting level makes the new thread sleep until the next
    // nudge.
    synced_ = nudges_.load();
    thread_ = std::thread([this, path] { Run(path); });
}

void WalSyncer::Nudge() {
    nudges_.fetch_add(1);
    nudges_.notify_one();
}

void WalSyncer::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The thread may be asleep on nudges_ instead of wake_, and that wait ends only when the value
    // differs.
    nudges_.fetch_add(1);
    nudges_.notify_one();
    thread_.join();
}

void WalSyncer::WaitSynced() {
    if (!thread_.joinable()) return;
    const uint64_t target = nudges_.load();
    {
        // Under the mutex, the change cannot slip between the gathering wait's test and its sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        hurry_ = true;
    }
    wake_.notify_all();
    for (uint64_t now = synced_.load(); now < target; now = synced_.load()) synced_.wait(now);
    hurry_ = false;
}

void WalSyncer::Run(std::string path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // The checkpoint syncs by this connection's setting: the WAL before, the database after.
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    } else {
        sqlite3_close_v2(db);
        db = nullptr;  // nothing to sync through; the store's last close syncs
    }
    uint64_t done = synced_.load();
    for (bool last = false; !last;) {
        nudges_.wait(done);
        {
            // Gather the commits that follow this one into the same checkpoint.
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, std::chrono::duration<double>(kGatherSeconds),
                           [this] { return stopping_ || hurry_.load(); });
            last = stopping_;
        }
        // Read before the checkpoint: if 6 is seen and a seventh nudge lands meanwhile, synced_
        // becomes 6 and the next wait(6) returns at once.
        const uint64_t seen = nudges_.load();
        if (db) {
            int frames = 0, copied = 0;
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
            checkpoints_.fetch_add(1);
        }
        done = seen;
        synced_.store(seen);
        synced_.notify_all();
    }
    sqlite3_close_v2(db);
}

}  // namespace gr

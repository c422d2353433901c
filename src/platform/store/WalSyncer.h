#pragma once
// The thread that makes the settings store's commits safe against power loss,
// so that the thread which commits (the game's frame) never waits for the disk.
//
// The store's own connection commits into the WAL without syncing (StoreFile).
// After a commit it nudges this thread, which waits a moment to gather the
// commits that follow, then checkpoints the WAL through a connection of its
// own: PASSIVE, so it never blocks the committing connection, with the WAL
// synced before its pages are copied into the database and the database
// synced after. A power loss costs at most the changes of the last
// `kGatherSeconds` and the checkpoint under way; a killed process loses
// nothing either way, its commits being in the WAL.
//
// Nudge() takes no lock and never blocks; Stop() does a last checkpoint and
// waits for the thread (when the store closes, never inside a frame).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace gr {

class WalSyncer {
public:
    // How long the thread gathers commits before a checkpoint, in seconds.
    static constexpr double kGatherSeconds = 0.5;

    WalSyncer() = default;
    ~WalSyncer();
    WalSyncer(const WalSyncer&) = delete;
    WalSyncer& operator=(const WalSyncer&) = delete;

    // Starts the thread for the store file at `path` (stopping one that runs).
    void Start(const std::string& path);
    // Tells the thread a commit has been written. Never waits.
    void Nudge();
    // Checkpoints what is left and ends the thread.
    void Stop();
    // Blocks until every commit nudged so far has been checkpointed (tests, tools).
    void WaitSynced();

    // Checkpoints done so far.
    uint64_t checkpoints() const { return checkpoints_.load(); }

private:
    void Run(std::string path);

    std::thread thread_;
    std::atomic<uint64_t> nudges_{0};    // commits told so far
    std::atomic<uint64_t> synced_{0};    // the nudges covered by a finished checkpoint
    std::atomic<uint64_t> checkpoints_{0};
    std::atomic<bool> hurry_{false};     // WaitSynced is waiting: skip the gathering
    std::mutex mutex_;                   // guards stopping_ for the gathering wait
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace gr

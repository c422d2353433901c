#pragma once
// One writer per data folder: the game and `gaterun store set` hold this lock
// while they run, so that a second process cannot overwrite the progress of
// the first. It is an advisory lock (flock) on the folder itself: nothing is
// created for it, it works in a read-only folder, and the system releases it
// when the process ends, however it ends. Reading commands take no lock.
#include <ostream>
#include <string>

namespace gr {

class DataFolderLock {
public:
    enum class Result {
        Held,         // this process holds the folder
        InUse,        // another process holds it
        Unavailable,  // the system cannot lock it (the process goes on unguarded)
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock on the folder `dir` without waiting; `message` says what
    // stands in the way when it is not Held.
    Result Acquire(const std::string& dir, std::string& message);
    // Takes the lock and tells `err` what stands in the way: false when
    // another process holds the folder, true when this one may go on (held,
    // or unguarded where the system cannot lock, with a warning).
    bool Take(const std::string& dir, std::ostream& err);

private:
    int fd_ = -1;
};

}  // namespace gr

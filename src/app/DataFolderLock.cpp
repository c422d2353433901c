/*
 * Guards a folder with a flock on the directory itself, so no lock file is needed. The lock lasts
 * as long as the descriptor in fd_ is open.
 */
#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gr {

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) close(fd_);
}

DataFolderLock::Result DataFolderLock::Acquire(const std::string& dir, std::string& message) {
    // An earlier lock is given up first; even for the same folder, a second open would clash with
    // it.
    if (fd_ >= 0) close(fd_);
    // O_CLOEXEC keeps programs started from this process from inheriting the descriptor and
    // holding the lock on.
    fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        message = "cannot lock the data folder \"" + dir + "\" (" + std::strerror(errno) + ")";
        return Result::Unavailable;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return Result::Held;
    // Saved because close may change errno.
    const int error = errno;
    close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
        message = "the data folder \"" + dir +
                  "\" is in use by another gaterun process; only one at a time may play or change its progress";
        return Result::InUse;
    }
    message = "cannot lock the data folder \"" + dir + "\" (" + std::strerror(error) + ")";
    return Result::Unavailable;
}

bool DataFolderLock::Take(const std::string& dir, std::ostream& err) {
    std::string message;
    switch (Acquire(dir, message)) {
        case Result::Held: return true;
        case Result::InUse: err << "gaterun: " << message << '\n'; return false;
        // A folder that cannot be locked is no reason to stop: the caller goes on without a lock.
        case Result::Unavailable: err << "gaterun: warning: " << message << '\n'; return true;
    }
    return false;
}

}  // namespace gr

#pragma once
// The gaterun program as a child process of a test, its output going to files,
// so that a test can wait for it, or kill it at a moment of its choosing.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gr::test {

// What a finished gaterun did.
struct Result {
    int code = -1;   // exit code; -1 when the process did not exit by itself
    int signal = 0;  // the signal that ended it, if any
    std::string out, err;
};

class Child {
public:
    // Starts gaterun with `args`, its output in files in `dir`; `env` entries
    // ("NAME=value") replace or add variables; `inChild` runs in the new process
    // just before gaterun replaces it; `exe` is another copy of the program to start.
    Child(const std::vector<std::string>& args, const std::filesystem::path& dir,
          const std::vector<std::string>& env = {}, const std::function<void()>& inChild = {},
          const std::filesystem::path& exe = {});
    // A process still running is killed.
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Waits for the end (killing the process, and failing the test, after `limit`).
    Result Wait(std::chrono::seconds limit = std::chrono::seconds(60));

private:
    static inline int count_ = 0;
    std::filesystem::path outPath_, errPath_;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

}  // namespace gr::test

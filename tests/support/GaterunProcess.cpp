/*
 * Forks, points the new process's output at two numbered files, and replaces it with the program
 * under a merged environment. Waiting polls until the process ends or the limit passes, then reads
 * both files back. Whether the process has been reaped decides what the destructor still has to
 * do.
 */
#include "support/GaterunProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "support/Files.h"

namespace gr::test {

// The counter goes up in the first path and is only read in the second, which relies on the output
// path being declared first. The first child writes out-1.txt and err-1.txt.
Child::Child(const std::vector<std::string>& args, const std::filesystem::path& dir,
             const std::vector<std::string>& env, const std::function<void()>& inChild,
             const std::filesystem::path& exe)
    : outPath_(dir / ("out-" + std::to_string(++count_) + ".txt")),
      errPath_(dir / ("err-" + std::to_string(count_) + ".txt")) {
    std::vector<std::string> argv{exe.empty() ? std::string(GR_GATERUN_BIN) : exe.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // Names are compared with their "=", so an entry for HOME= replaces HOME but leaves
        // HOMEDIR alone.
        for (const std::string& mine : env)
            replaced = replaced || entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
        if (!replaced) envp.push_back(entry);
    }
    envp.insert(envp.end(), env.begin(), env.end());
    pid_ = fork();
    if (pid_ == 0) {
        // Leaving by _exit keeps the copied process from running the test program's exit handlers
        // or flushing its buffered output a second time.
        if (!freopen(outPath_.c_str(), "w", stdout) || !freopen(errPath_.c_str(), "w", stderr)) _exit(126);
        if (inChild) inChild();
        // execve wants arrays that end in a null pointer; these point into the strings above,
        // which stay unchanged until the call.
        std::vector<char*> a, e;
        for (auto& s : argv) a.push_back(s.data());
        for (auto& s : envp) e.push_back(s.data());
        a.push_back(nullptr);
        e.push_back(nullptr);
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
}

Child::~Child() {
    // Once reaped, the process id may belong to another process, so no signal is sent. Otherwise
    // the wait after the kill keeps a zombie from staying behind.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

Result Child::Wait(std::chrono::seconds limit) {
    Result r;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + limit;
    // With WNOHANG the call gives 0 while the process still runs, so the loop looks again every 5
    // milliseconds.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "gaterun did not finish in time";
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = ReadFile(outPath_);
    r.err = ReadFile(errPath_);
    return r;
}

}  // namespace gr::test

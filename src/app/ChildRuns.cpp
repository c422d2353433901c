/*
 * Keeps up to `jobs` child processes going: it starts runs while places are free, waits for one
 * child to end, stores its results in its entry and fills the place again. A map from process id
 * to index ties a finished child to its run, since children end in no fixed order. The first
 * failed start ends the starting, but children already running are still waited for.
 */
#include "app/ChildRuns.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/content/JsonText.h"

// POSIX leaves this declaration to the program; the children get this process's environment
// through it.
extern char** environ;

namespace gr {

namespace fs = std::filesystem;

std::string ChildRuns::OwnExecutable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

namespace {

// Starts one run with its output going to `outFile` and its errors to `errFile`; the pid, or -1.
pid_t Start(const std::string& exe, const ChildRun& run, const std::string& outFile, const std::string& errFile,
            std::string& error) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Holds borrowed pointers into `exe` and `run.args`, which only have to last through the spawn
    // call. The list must end in a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error number itself, so errno is not read here.
    if (rc != 0) {
        error = "cannot run " + exe + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

}  // namespace

std::string ChildRuns::RunAll(const std::string& exe, std::vector<ChildRun>& runs, int jobs,
                              const std::string& scratchDir) {
    // With zero places nothing would ever be started.
    if (jobs < 1) jobs = 1;
    std::map<pid_t, size_t> running;
    std::string error;
    size_t next = 0;
    auto outFile = [&](size_t i) { return (fs::path(scratchDir) / ("run" + std::to_string(i) + ".out")).string(); };
    auto errFile = [&](size_t i) { return (fs::path(scratchDir) / ("run" + std::to_string(i) + ".err")).string(); };
    while (next < runs.size() || !running.empty()) {
        // Fill the free places, unless a run could not be made: then only wait for the others.
        while (error.empty() && next < runs.size() && static_cast<int>(running.size()) < jobs) {
            const pid_t pid = Start(exe, runs[next], outFile(next), errFile(next), error);
            if (pid < 0) break;
            running[pid] = next++;
        }
        // Reached when a start failed and no child is left; without it the loop would go on to
        // wait for nothing.
        if (running.empty()) break;
        int status = 0;
        rusage usage{};
        // Takes whichever child of this process ends first, along with the resources that child
        // used; one that is not among the runs is passed over below.
        const pid_t done = wait4(-1, &status, 0, &usage);
        if (done < 0) {
            // A signal cut the wait short, which says nothing about the children, so it waits
            // again.
            if (errno == EINTR) continue;
            return "waiting for the runs failed: " + std::string(std::strerror(errno));
        }
        auto it = running.find(done);
        if (it == running.end()) continue;
        ChildRun& run = runs[it->second];
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Seconds and microseconds are added up apart: 1 s + 500000 us of user time and 0 s +
        // 250000 us of system time make 1.75.
        run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        // Read only now that the child has ended, when its output is complete.
        run.out = FileText(outFile(it->second));
        running.erase(it);
    }
    return error;
}

}  // namespace gr

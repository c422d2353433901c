#pragma once
// Runs many plays of the program at once, each its own process (the game's
// single instances are per process), as many at a time as asked. Each run's
// standard output is kept; its standard error goes to a file beside it. The
// arguments go to the program as they are: no shell reads them.
#include <string>
#include <vector>

namespace gr {

struct ChildRun {
    std::vector<std::string> args;  // after the program's own name
    std::string out;                // its standard output
    int exitCode = -1;              // -1 when it did not exit by itself
    double cpuSeconds = 0;          // user and system time it took
};

class ChildRuns {
public:
    // The running program's own executable file, "" when it cannot be found.
    static std::string OwnExecutable();
    // Runs `exe` once per entry of `runs`, at most `jobs` at a time, with standard output and
    // error in files under `scratchDir`; fills in each run's output, exit code and time.
    // Returns "" or why the runs could not be made.
    static std::string RunAll(const std::string& exe, std::vector<ChildRun>& runs, int jobs,
                              const std::string& scratchDir);
};

}  // namespace gr

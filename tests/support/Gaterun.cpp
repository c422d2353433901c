/*
 * Builds a shell command line for the gaterun program, runs it through a pipe, and collects its
 * standard output and exit code.
 */
#include "support/Gaterun.h"

#include <sys/wait.h>

#include <cstdio>

namespace gr::test {

std::filesystem::path ShippedContent() {
    // The path climbs from this source file: tests/support, then tests, then the folder that holds
    // both tests and content.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

std::string Quoted(const std::string& text) {
    std::string q = "'";
    // A single quote cannot be escaped inside single quotes, so it closes them, adds an escaped
    // quote and opens them again: it's becomes 'it'\''s'.
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Gaterun(const std::string& args, int& code, const std::filesystem::path& errFile,
                    const std::string& environment) {
    const std::string command = environment + Quoted(GR_GATERUN_BIN) + " " + args + " 2>" +
                                (errFile.empty() ? std::string("/dev/null") : Quoted(errFile.string()));
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        code = -1;
        return out;
    }
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace gr::test

#pragma once
// The gaterun program, run by tests as a person runs it from a shell.
#include <filesystem>
#include <string>

namespace gr::test {

// The content folder the game ships with.
std::filesystem::path ShippedContent();

// Runs gaterun with `args` (already shell-quoted) and returns its standard output;
// `code` gets the exit code (-1 when it did not exit by itself). Standard error goes
// to `errFile` when one is given, else it is dropped. `environment` goes before the
// program on the shell's line ("DISPLAY= ", "env -u DISPLAY ").
std::string Gaterun(const std::string& args, int& code, const std::filesystem::path& errFile = {},
                    const std::string& environment = {});

// `text` in single quotes for the shell.
std::string Quoted(const std::string& text);

}  // namespace gr::test

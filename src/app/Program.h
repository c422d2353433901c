#pragma once
// The gaterun program's command line (docs/program.md):
//   gaterun [play options]                      plays (headless for now)
//   gaterun validate [--content DIR]            checks the content
//   gaterun store dump|get KEY|set KEY VALUE    reads and writes the saved progress
//   gaterun edit SCENE [--move ...] [--path-points ...]   edits a scene (docs/editing.md)
// Bad options print the reason and exit 2; --help prints the usage and exits 0.
#include <filesystem>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace gr {

class Program {
public:
    Program(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // Parses the arguments and runs the command; returns the exit code.
    int Run(int argc, const char* const* argv);

    // The content folder: $GR_CONTENT, else the one beside the running program.
    static std::string DefaultContentDir();
    // Adds --content DIR to a command, defaulting `dir` to DefaultContentDir(); `help` tells
    // what the command does with it.
    static void AddContentOption(CLI::App& command, std::string& dir, const std::string& help);
    // The content folder of the program at `exe`: <exe dir>/../share/gaterun/content
    // where it is installed, else <exe dir>/content (a build folder links that to the
    // source tree's content); the installed place when neither exists.
    static std::filesystem::path ContentBeside(const std::filesystem::path& exe);
    // The per-user data folder: $XDG_DATA_HOME/gaterun, else
    // $HOME/.local/share/gaterun; "" when neither variable is set.
    static std::string DefaultDataDir();

private:
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace gr

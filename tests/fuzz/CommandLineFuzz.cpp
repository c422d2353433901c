// The command line: the input is the arguments, one per line. They run as
// `gaterun --headless --max-seconds 0.2 ARGS...` in a work folder with a copy
// of the program tests' small content folder as the default content and a
// data folder of its own, fresh for every input. Arguments holding '/' or
// ".." are left out, so every file the program reads or writes stays inside
// the work folder.
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "FuzzSupport.h"
#include "app/Program.h"

namespace {

using namespace gr;
namespace fs = std::filesystem;

std::vector<std::string> Arguments(std::string_view text) {
    std::vector<std::string> args;
    std::string current;
    for (char c : text) {
        if (c == '\n' || c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) args.push_back(current);
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fs::path work = fuzz::WorkFolder();
    setenv("GR_CONTENT", (work / "run" / "content").c_str(), 1);
    setenv("XDG_DATA_HOME", (work / "run" / "xdg").c_str(), 1);
    setenv("HOME", (work / "run" / "home").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = Arguments(fuzz::Text(data, size));
    if (args.size() > 40) return 0;
    for (const std::string& a : args)
        if (a.find('/') != std::string::npos || a.find("..") != std::string::npos) return 0;
    const fs::path run = fuzz::WorkFolder() / "run";
    fs::remove_all(run);
    fuzz::CopyFolder(fuzz::FixtureContent(), run / "content");
    fs::create_directories(run / "cwd");
    fs::current_path(run / "cwd");

    std::vector<std::string> all{"gaterun", "--headless", "--max-seconds", "0.2"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    for (const std::string& a : all) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Program(out, err).Run(static_cast<int>(argv.size()), argv.data());
    return 0;
}

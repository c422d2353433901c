// The input script reader: the input is a script. One that reads plays two
// seconds of the program tests' small content folder, applied as `--input`
// applies it (clicks, taps, drags, keys, a new screen size, advertisements
// closed, a quit).
#include "FuzzSupport.h"
#include "app/InputScript.h"
#include "app/PlaySession.h"

using namespace gr;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputScript script;
    if (!script.Parse(std::string(fuzz::Text(data, size)), "input.json").empty()) return 0;
    const fs::path file = fuzz::WorkFolder() / "input.json";
    fuzz::WriteInput(file, data, size);
    PlayOptions options;
    options.contentDir = fuzz::FixtureContent().string();
    options.dataDir = (fuzz::WorkFolder() / "data").string();
    fs::remove_all(options.dataDir);
    options.inputFile = file.string();
    options.maxSeconds = 2;
    fuzz::PlayThrough(options);
    return 0;
}

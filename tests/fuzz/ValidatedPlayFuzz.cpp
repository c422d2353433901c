// What validate accepts must play: the input is a gameplay scene,
// scenes/Fuzz.json in a copy of the shipped content. When validate finds no
// problem in it, the bot plays it (`--scene Fuzz --bot`) for two seconds of
// game clock; a crash there is content that validate let through and the game
// cannot take.
#include "FuzzSupport.h"
#include "app/PlaySession.h"
#include "app/ValidateCommand.h"

using namespace gr;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput(fuzz::ShippedCopy() / "scenes" / "Fuzz.json", data, size);
    if (!ValidateCommand::SceneProblems(fuzz::ShippedCopy().string(), "Fuzz").empty()) return 0;
    PlayOptions options;
    options.contentDir = fuzz::ShippedCopy().string();
    options.dataDir = (fuzz::WorkFolder() / "data").string();
    fs::remove_all(options.dataDir);
    options.scene = "Fuzz";
    options.bot = true;
    options.maxSeconds = 2;
    fuzz::PlayThrough(options);
    return 0;
}

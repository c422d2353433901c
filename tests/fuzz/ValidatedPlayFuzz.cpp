// What validate accepts must play: the input is a gameplay scene,
// scenes/Fuzz.json in a copy of the shipped content. When validate finds no
// problem in it, the bot plays it (`--scene Fuzz --bot`) for two seconds of
// game clock; a crash there is content that validate let through and the game
// cannot take.
#include <ostream>

#include "FuzzSupport.h"
#include "app/PlaySession.h"
#include "app/ValidateCommand.h"

namespace {

using namespace gr;
namespace fs = std::filesystem;

const fs::path& Content() {
    static const fs::path content = [] {
        fs::path to = fuzz::WorkFolder() / "content";
        fuzz::CopyFolder(fuzz::ShippedContent(), to);
        return to;
    }();
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput(Content() / "scenes" / "Fuzz.json", data, size);
    if (!ValidateCommand::SceneProblems(Content().string(), "Fuzz").empty()) return 0;
    PlayOptions options;
    options.contentDir = Content().string();
    options.dataDir = (fuzz::WorkFolder() / "data").string();
    fs::remove_all(options.dataDir);
    options.scene = "Fuzz";
    options.bot = true;
    options.maxSeconds = 2;
    std::ostream none(nullptr);
    PlaySession play(options, none);
    if (play.Open() != 0) return 0;
    while (!play.Done()) play.Step();
    play.Finish(none);
    return 0;
}

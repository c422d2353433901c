// The content loader given a data asset: the input is characters/fuzz.json in
// a copy of the shipped content (any asset class may be named in it). An
// asset that loads goes through validate's checks of its class.
#include "FuzzSupport.h"
#include "platform/content/ContentCheck.h"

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
    fuzz::WriteInput(Content() / "characters" / "fuzz.json", data, size);
    fuzz::LoadedGame game(Content());
    std::string error;
    std::shared_ptr<Asset> asset = game.loader().LoadAnyAsset("characters/fuzz.json", error);
    if (!asset) return 0;
    std::vector<std::string> problems;
    ContentCheck check(game.registry(), {game.loader().SceneNames(), [](const std::string&) { return nullptr; }},
                       problems);
    check.CheckAsset(*asset, "characters/fuzz.json");
    return 0;
}

// The content loader given a scene file: the input is scenes/Fuzz.json in a
// copy of the shipped content, so that it can name every template and asset
// the game ships. A scene that builds also goes through validate's checks of
// its classes and is written back as the editor writes it.
#include "FuzzSupport.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Scene.h"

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
    fuzz::LoadedGame game(Content());
    Scene scene(game.engine(), "Fuzz");
    if (!game.loader().BuildScene("Fuzz", scene).empty()) return 0;
    std::vector<std::string> problems;
    ContentCheck check(game.registry(), {game.loader().SceneNames(), [](const std::string&) { return nullptr; }},
                       problems);
    check.CheckScene(scene, "scenes/Fuzz.json");
    std::vector<std::string> unwritten;
    game.loader().WriteScene(scene, &unwritten);
    return 0;
}

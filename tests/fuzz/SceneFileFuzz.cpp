// The content loader given a scene file: the input is scenes/Fuzz.json in a
// copy of the shipped content, so that it can name every template and asset
// the game ships. A scene that builds also goes through validate's checks of
// its classes and is written back as the editor writes it.
#include "FuzzSupport.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Scene.h"

using namespace gr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput(fuzz::ShippedCopy() / "scenes" / "Fuzz.json", data, size);
    fuzz::LoadedGame game(fuzz::ShippedCopy());
    Scene scene(game.engine(), "Fuzz");
    if (!game.loader().BuildScene("Fuzz", scene).empty()) return 0;
    std::vector<std::string> problems;
    ContentCheck check = game.Checks(problems);
    check.CheckScene(scene, "scenes/Fuzz.json");
    std::vector<std::string> unwritten;
    game.loader().WriteScene(scene, &unwritten);
    return 0;
}

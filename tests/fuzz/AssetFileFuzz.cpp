// The content loader given a data asset: the input is characters/fuzz.json in
// a copy of the shipped content (any asset class may be named in it). An
// asset that loads goes through validate's checks of its class.
#include "FuzzSupport.h"
#include "platform/content/ContentCheck.h"

using namespace gr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput(fuzz::ShippedCopy() / "characters" / "fuzz.json", data, size);
    fuzz::LoadedGame game(fuzz::ShippedCopy());
    std::string error;
    std::shared_ptr<Asset> asset = game.loader().LoadAnyAsset("characters/fuzz.json", error);
    if (!asset) return 0;
    std::vector<std::string> problems;
    ContentCheck check = game.Checks(problems);
    check.CheckAsset(*asset, "characters/fuzz.json");
    return 0;
}

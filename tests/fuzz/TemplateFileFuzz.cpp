// The content loader given a template file: the input is templates/fuzz.json
// in a copy of the shipped content. A template that loads goes through
// validate's checks of its classes, and is placed in a running scene for half
// a second of frames, as the game spawns its forms, gems and effects.
#include "FuzzSupport.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Scene.h"

using namespace gr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput(fuzz::ShippedCopy() / "templates" / "fuzz.json", data, size);
    fuzz::LoadedGame game(fuzz::ShippedCopy());
    std::string error;
    TemplateRef t = game.loader().LoadTemplate("templates/fuzz.json", error);
    if (!t) return 0;
    std::vector<std::string> problems;
    ContentCheck check = game.Checks(problems);
    check.CheckTemplateOnce(*t);
    game.engine().NewScene("Fuzz");
    game.engine().Instantiate(*t, vec3(0, 1, 0), quat(1, 0, 0, 0));
    game.Frames(30);
    return 0;
}

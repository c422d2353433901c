// The scene table: the input is the loading scene (scenes/Loading.json) of a
// copy of the program tests' small content folder. A scene that builds has
// every scene chooser asked for the scene of odd saved levels and checked as
// validate checks it; then the game starts from it and runs one second.
#include <climits>

#include "FuzzSupport.h"
#include "flow/SceneLoader.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Scene.h"

namespace {

using namespace gr;

void Choosers(const SceneObject& o, std::vector<const SceneLoader*>& out) {
    if (const SceneLoader* s = o.GetComponent<SceneLoader>()) out.push_back(s);
    for (const Transform* child : o.transform().children()) Choosers(child->object(), out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput(fuzz::FixtureCopy() / "scenes" / "Loading.json", data, size);
    {
        fuzz::LoadedGame game(fuzz::FixtureCopy());
        Scene scene(game.engine(), "Loading");
        if (!game.loader().BuildScene("Loading", scene).empty()) return 0;
        std::vector<std::string> problems;
        ContentCheck check = game.Checks(problems);
        check.CheckScene(scene, "scenes/Loading.json");
        std::vector<const SceneLoader*> choosers;
        for (const SceneObject* root : scene.roots()) Choosers(*root, choosers);
        for (const SceneLoader* chooser : choosers)
            for (int level : {INT_MIN, -1, 0, 1, 2, 9, 10, 1000, INT_MAX}) {
                game.engine().store().SetInt("level", level);
                chooser->GetSceneIndex();
            }
    }
    fuzz::LoadedGame game(fuzz::FixtureCopy());
    if (!game.engine().LoadSceneNow("Loading").empty()) return 0;
    game.Frames(60);
    return 0;
}

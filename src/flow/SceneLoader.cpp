#include "flow/SceneLoader.h"

#include "flow/SavedProgress.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"

namespace gr {

void SceneLoader::Describe(TypeBuilder<SceneLoader>& t) {
    t.Field("loadingData", &SceneLoader::loadingData).Op("LoadScene", &SceneLoader::LoadScene);
}

void SceneLoader::OnCreate() {
    if (instance && instance.get() != this) {
        engine().DestroyImmediate(&object());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(&object());
}

std::string SceneLoader::GetSceneIndex() const {
    if (loadingData.empty()) {
        log().Warning("The scene table (SceneLoader.loadingData) is empty: there is no scene for any level");
        return std::string();
    }
    const int L = SavedProgress(engine()).Level();
    // The lowest-numbered row whose maxLevel is above L wins; none: the first row.
    std::string name = loadingData.front().sceneName;
    for (size_t i = loadingData.size(); i-- > 0;)
        if (L < loadingData[i].maxLevel) name = loadingData[i].sceneName;
    return name;
}

void SceneLoader::LoadScene() {
    const std::string name = GetSceneIndex();
    if (name.empty()) {
        log().Warning("SceneLoader: no scene loaded (no scene name for level " +
                      std::to_string(SavedProgress(engine()).Level()) + ")");
        return;
    }
    engine().LoadScene(name);
}

}  // namespace gr

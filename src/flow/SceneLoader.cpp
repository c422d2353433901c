#include "flow/SceneLoader.h"

#include <algorithm>

#include "flow/SavedProgress.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"

namespace gr {

void SceneLoader::Describe(TypeBuilder<SceneLoader>& t) {
    t.Check(&SceneLoader::CheckContent);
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
    return SceneFor(loadingData, SavedProgress(engine()).Level());
}

std::string SceneLoader::SceneFor(const std::vector<LoadingSceneData>& table, int level) {
    if (table.empty()) return std::string();
    // The lowest-numbered row whose maxLevel is above the level wins; none: the first row.
    std::string name = table.front().sceneName;
    for (size_t i = table.size(); i-- > 0;)
        if (level < table[i].maxLevel) name = table[i].sceneName;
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

void SceneLoader::CheckContent(ContentCheck& check) const {
    const std::string field = "SceneLoader.loadingData";
    if (loadingData.empty()) {
        check.Problem(field, "the scene table is empty; it needs at least one row (maxLevel, sceneName)");
        return;
    }
    const std::vector<std::string>& scenes = check.content().sceneNames;
    for (size_t i = 0; i < loadingData.size(); ++i) {
        const LoadingSceneData& row = loadingData[i];
        const std::string at = field + "[" + std::to_string(i) + "]";
        if (i > 0 && row.maxLevel < loadingData[i - 1].maxLevel)
            check.Problem(at + ".maxLevel", std::to_string(row.maxLevel) + " is below the row before (" +
                                                std::to_string(loadingData[i - 1].maxLevel) +
                                                "); rows go in ascending maxLevel order");
        if (row.sceneName.empty())
            check.Problem(at + ".sceneName", "no scene named");
        else if (std::find(scenes.begin(), scenes.end(), row.sceneName) == scenes.end())
            check.Problem(at + ".sceneName", "no scene " + ContentError::Quote(row.sceneName) + " (scenes/" +
                                                 row.sceneName + ".json)");
    }
}

}  // namespace gr

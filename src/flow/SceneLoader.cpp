/*
 * Picks the gameplay scene for the saved level number and asks the engine to load it. LoadScene
 * goes through GetSceneIndex, which reads the saved level, to the static SceneFor, which does the
 * table lookup with no state of its own; an empty name coming back means there is nothing to load.
 * The content check walks the same table and compares the numbers a row covers with the levels its
 * scene holds.
 */
#include "flow/SceneLoader.h"

#include <algorithm>

#include "flow/Gamemanager.h"
#include "flow/SavedProgress.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace gr {

void SceneLoader::Describe(TypeBuilder<SceneLoader>& t) {
    t.Check(&SceneLoader::CheckContent);
    t.Field("loadingData", &SceneLoader::loadingData).Op("LoadScene", &SceneLoader::LoadScene);
}

void SceneLoader::OnCreate() {
    // A later copy has to leave before it replaces the instance or is kept across loads.
    // DestroyImmediate ends this object at once, so nothing may touch it afterwards.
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
    // Walking from the last row to the first lets a match overwrite an earlier find, so the lowest
    // index wins. With maxLevels 5, 10 and 20, level 7 matches 20, then 10, and ends on the second
    // row. Level 5 gets the second row too, since maxLevel is exclusive, and level 20 matches
    // none.
    for (size_t i = table.size(); i-- > 0;)
        if (level < table[i].maxLevel) name = table[i].sceneName;
    return name;
}

void SceneLoader::LoadScene() {
    const std::string name = GetSceneIndex();
    // The name is empty for an empty table, which GetSceneIndex has already warned about, or for a
    // chosen row without a sceneName, which gets only this warning.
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
    // Problems are collected row by row without stopping, so one bad row does not hide those after
    // it.
    for (size_t i = 0; i < loadingData.size(); ++i) {
        const LoadingSceneData& row = loadingData[i];
        const std::string at = field + "[" + std::to_string(i) + "]";
        // Equal maxLevels pass; the later row then covers no numbers and SceneFor never picks it.
        if (i > 0 && row.maxLevel < loadingData[i - 1].maxLevel)
            check.Problem(at + ".maxLevel", std::to_string(row.maxLevel) + " is below the row before (" +
                                                std::to_string(loadingData[i - 1].maxLevel) +
                                                "); rows go in ascending maxLevel order");
        if (row.sceneName.empty())
            check.Problem(at + ".sceneName", "no scene named");
        else if (std::find(scenes.begin(), scenes.end(), row.sceneName) == scenes.end())
            check.Problem(at + ".sceneName", "no scene " + ContentError::Quote(row.sceneName) + " (scenes/" +
                                                 row.sceneName + ".json)");
        else
            CheckFit(i, check);
    }
}

void SceneLoader::CheckFit(size_t i, ContentCheck& check) const {
    // Row i covers the saved numbers from the row before's maxLevel (0 for the first) up to its own.
    const LoadingSceneData& row = loadingData[i];
    // sceneNamed may be unset; there is then no scene to compare and the check ends quietly below.
    const Scene* scene = check.content().sceneNamed ? check.content().sceneNamed(row.sceneName) : nullptr;
    const Gamemanager* gm = scene ? scene->FindComponent<Gamemanager>(true) : nullptr;
    // A scene that does not load, or has no level at all, is told where it is.
    if (!gm || gm->levels.empty()) return;
    // The range is half open, so `to` itself lies outside it. 64 bits keep sums such as base +
    // count from overflowing an int.
    const long long from = i == 0 ? 0 : loadingData[i - 1].maxLevel;
    const long long to = row.maxLevel;
    if (to <= from) return;
    const std::string at = "SceneLoader.loadingData[" + std::to_string(i) + "]";
    const std::string scenePart = row.sceneName + "'s";
    const long long base = gm->baseLevelNumber;
    const long long count = static_cast<long long>(gm->levels.size());
    // The row's first number plays the scene's first level when the scene's base is the row's start.
    if (base != from) {
        // With from 5 and to 10, base 7 leaves 5 to 6 without a level; base 12 is capped by `to`
        // and gives 5 to 9. Base 3 makes the row start at entry 2.
        const std::string what =
            base > from ? "the numbers " + std::to_string(from) + " to " + std::to_string(std::min(to, base) - 1) +
                              " have no level"
                        : "the row starts at its level entry " + std::to_string(from - base) + ", not at its first";
        check.Problem(at + ".sceneName", scenePart + " baseLevelNumber is " + std::to_string(base) +
                                             ", but the row covers the numbers from " + std::to_string(from) +
                                             " (the row before's maxLevel): " + what);
    }
    // Numbers past the scene's levels replay random ones, which the last row is for: past the
    // authored levels the game goes on with replays.
    const bool last = i + 1 == loadingData.size();
    // Replays begin where the scene's levels end, or at `from` if that is later. With from 5, to
    // 12, base 5 and 4 levels, they begin at 9 and number 3. The outer max gives 0 when the scene
    // has levels to spare.
    const long long replays = last ? 0 : std::max(0LL, to - std::max(from, base + count));
    if (replays > 0)
        check.Problem(at + ".maxLevel", std::to_string(replays) + " of the numbers " + std::to_string(from) + " to " +
                                            std::to_string(to - 1) + " play random replays: " + row.sceneName +
                                            " has " + std::to_string(count) + (count == 1 ? " level" : " levels") + ", for the numbers " +
                                            std::to_string(base) + " to " + std::to_string(base + count - 1));
}

}  // namespace gr

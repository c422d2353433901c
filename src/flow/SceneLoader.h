#pragma once
// The process-wide scene chooser: it lives in the loading scene, survives
// every later scene load, and loads the gameplay scene that the scene table
// gives for the saved level number. Copies arriving with later scenes remove
// themselves.
#include <string>
#include <vector>

#include "flow/LoadingSceneData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;

class SceneLoader : public Component {
    GR_COMPONENT(SceneLoader, 0)
public:
    std::vector<LoadingSceneData> loadingData;  // the scene table, authored by ascending maxLevel; not empty

    // The one surviving scene chooser.
    inline static Ref<SceneLoader> instance;

    static void Describe(TypeBuilder<SceneLoader>& t);
    // Notes in `check` what validate finds wrong with this scene table as authored.
    void CheckContent(ContentCheck& check) const;

    // The first one becomes the instance and survives scene loads; later ones destroy their object.
    void OnCreate() override;

    // The name of the scene for the saved level number ("" with a warning when the table is empty).
    std::string GetSceneIndex() const;
    // Loads that scene at the end of this frame, replacing the current one.
    void LoadScene();

    // The scene a table gives for a saved level number: the lowest-numbered row whose maxLevel
    // is above it, or the first row when none is; "" for an empty table.
    static std::string SceneFor(const std::vector<LoadingSceneData>& table, int level);

private:
    // Notes in `check` how row `i` and its scene's levels fit: the scene's baseLevelNumber and
    // the numbers of the row that have no level or replay random ones.
    void CheckFit(size_t i, ContentCheck& check) const;
};

}  // namespace gr

#pragma once
// One row of the scene table: the scene that covers the saved level numbers
// below maxLevel (and not covered by a lower row).
#include <string>

namespace gr {

template <class T>
class TypeBuilder;

struct LoadingSceneData {
    int maxLevel = 0;       // the first saved level number this row no longer covers
    std::string sceneName;  // the engine name of the scene to load

    static void Describe(TypeBuilder<LoadingSceneData>& t);
};

}  // namespace gr

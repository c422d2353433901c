/*
 * Registers a scene table row's level bound and scene name as content fields.
 */
#include "flow/LoadingSceneData.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void LoadingSceneData::Describe(TypeBuilder<LoadingSceneData>& t) {
    t.Field("maxLevel", &LoadingSceneData::maxLevel).Field("sceneName", &LoadingSceneData::sceneName);
}

}  // namespace gr

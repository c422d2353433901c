#include "flow/ChangeEnvironment.h"

#include "platform/camera/Camera.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Material.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace gr {

void ChangeEnvironment::Describe(TypeBuilder<ChangeEnvironment>& t) {
    t.Field("runOnlyInRuntime", &ChangeEnvironment::runOnlyInRuntime)
        .Field("objectsToEnable", &ChangeEnvironment::objectsToEnable)
        .Field("skyBoxMaterial", &ChangeEnvironment::skyBoxMaterial);
}

void ChangeEnvironment::OnEnable() {
    // 1. Components run only while the game runs: there is no authoring preview.
    const bool gameIsRunning = true;
    if (runOnlyInRuntime != gameIsRunning) return;
    // 2. The environment's objects on.
    ToogleObjects(true);
    // 3. The sky takes the material's colour.
    if (!skyBoxMaterial) return;
    Camera* camera = object().scene() ? Camera::Main(*object().scene()) : nullptr;
    if (!camera) {
        log().Warning("ChangeEnvironment \"" + object().path() + "\": the scene has no main camera; the sky stays");
        return;
    }
    camera->backgroundColor = skyBoxMaterial->color;
}

void ChangeEnvironment::ToogleObjects(bool flag) {
    for (const Ref<SceneObject>& o : objectsToEnable)
        if (o) o->SetActive(flag);
}

}  // namespace gr

/*
 * Turns an object toward the scene's main camera: OnStart looks the camera up once, and OnUpdate
 * uses that reference, doing nothing while it is empty.
 */
#include "hud/LookAtCamera.h"

#include "platform/camera/Camera.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace gr {

void LookAtCamera::Describe(TypeBuilder<LookAtCamera>& t) { t.Field("mainCamera", &LookAtCamera::mainCamera); }

void LookAtCamera::OnStart() {
    // Replaces whatever the described field held before the start.
    mainCamera = object().scene() ? Camera::Main(*object().scene()) : nullptr;
    if (!mainCamera) log().Warning("LookAtCamera \"" + object().path() + "\": the scene has no main camera to face");
}

void LookAtCamera::OnUpdate() {
    Camera* cam = mainCamera.get();
    if (!cam) return;
    const vec3 toCamera = cam->transform().position() - transform().position();
    // The length is squared, so the cutoff is a distance of 1e-6.
    if (glm::dot(toCamera, toCamera) < 1e-12f) return;  // standing on the camera: no direction
    transform().SetRotation(LookRotation(toCamera, vec3(0, 1, 0)));
}

}  // namespace gr

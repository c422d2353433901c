/*
 * Adds the camera components to the content registry, where the content loader looks up the class
 * names that scene and template files use.
 */
#include "platform/camera/CameraClasses.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraMixer.h"
#include "platform/camera/CameraView.h"
#include "platform/content/Registry.h"

namespace gr {

void RegisterCameraClasses(Registry& registry) {
    registry.AddComponent<Camera>();
    registry.AddComponent<CameraView>();
    registry.AddComponent<CameraMixer>();
    registry.AddComponent<CameraBrain>();
}

}  // namespace gr

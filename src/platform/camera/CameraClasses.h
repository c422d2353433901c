#pragma once
// Registers the camera components with the content registry, under their class names.
namespace gr {

class Registry;

// Adds Camera, CameraView, CameraMixer, CameraBrain.
void RegisterCameraClasses(Registry& registry);

}  // namespace gr

#pragma once
// Registers the engine's own component classes (UI, cameras, renderer) with
// the content registry, under their class names.
namespace gr {

class Registry;

// Adds RectTransform, Canvas, Image, Label, Button, Slider, HorizontalLayout,
// Camera, CameraView, CameraMixer, CameraBrain, Renderer, ObjectSwitch,
// DebugLog, and the physics and motion classes.
void RegisterEngineClasses(Registry& registry);

}  // namespace gr

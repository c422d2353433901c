#pragma once
// Registers the HUD's classes with the content registry: the screens'
// controller, the upgrade button, the level icons, the flying texts and the
// views that follow the camera.
namespace gr {

class Registry;

// Adds the HUD's components to `registry`.
void RegisterHudClasses(Registry& registry);

}  // namespace gr

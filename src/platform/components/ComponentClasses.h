#pragma once
// Registers the general components with the content registry, under their class names.
namespace gr {

class Registry;

// Adds Renderer, ObjectSwitch, DebugLog.
void RegisterComponentClasses(Registry& registry);

}  // namespace gr

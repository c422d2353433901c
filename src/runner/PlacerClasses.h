#pragma once
// Registers the level-editing aids of the runner subsystem (the path object
// placer) with the content registry.
namespace gr {

class Registry;

// Adds SplineObjectPlacer to `registry`.
void RegisterPlacerClasses(Registry& registry);

}  // namespace gr

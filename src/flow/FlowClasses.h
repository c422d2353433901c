#pragma once
// Registers the game flow's classes with the content registry: the game
// controller and its roster's character records, the level, the scene
// loaders, the A/B switch and the alternative environment it turns on.
namespace gr {

class Registry;

// Adds the flow's records, the character asset and the flow's components to `registry`.
void RegisterFlowClasses(Registry& registry);

}  // namespace gr

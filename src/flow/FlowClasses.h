#pragma once
// Registers the game flow's classes with the content registry: the game
// controller, the level record, the scene loaders and the A/B switch.
namespace gr {

class Registry;

// Adds the LoadingSceneData record and the flow's components to `registry`.
void RegisterFlowClasses(Registry& registry);

}  // namespace gr

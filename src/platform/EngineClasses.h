#pragma once
// Registers every class of the engine with the content registry: each
// folder's own registration in turn.
namespace gr {

class Registry;

// Adds the interface, camera, general, physics, path and animation classes.
void RegisterEngineClasses(Registry& registry);

}  // namespace gr

#pragma once
// Registers the runner's classes with the content registry: the runner and
// its forms, the track objects (gates, pickups, obstacles, gems) and the path
// object placer of editing.
namespace gr {

class Registry;

// Adds the runner's components to `registry`.
void RegisterRunnerClasses(Registry& registry);

}  // namespace gr

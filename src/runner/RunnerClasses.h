#pragma once
// Registers the runner's classes with the content registry: the character
// asset and its form records, the runner and its forms, the track objects
// (gates, pickups, obstacles, gems) and the path object placer of editing.
namespace gr {

class Registry;

// Adds the runner's records, asset and components to `registry`.
void RegisterRunnerClasses(Registry& registry);

}  // namespace gr

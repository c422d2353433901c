#pragma once
// Registers every class of the game with the content registry: components,
// plain records and data assets, with their fields in declared order and the
// operations content may wire. Also registers the engine's own classes.
namespace gr {

class Registry;

// Adds the engine's classes and every game class to `registry`.
void RegisterGameClasses(Registry& registry);

}  // namespace gr

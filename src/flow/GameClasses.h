#pragma once
// Sets up the content registry of the game: the engine's classes and content
// types and every game folder's own classes. The program, its commands, the
// tests and the benchmarks all start from this one function.
namespace gr {

class Registry;

// Adds the engine's classes and content types and every game class to `registry`.
void RegisterGameClasses(Registry& registry);

}  // namespace gr

#pragma once
// Registers the character collection's classes: the selection view, the
// unlock screens, the character-bound switches and their records.
namespace gr {

class Registry;

// Adds the collection's records and components to `registry`.
void RegisterCollectionClasses(Registry& registry);

}  // namespace gr

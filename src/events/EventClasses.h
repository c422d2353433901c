#pragma once
// Registers the event channels' classes with the content registry: the
// channel asset, its listener entries and the two listeners.
namespace gr {

class Registry;

// Adds the GameEvent asset, the GameEventData record and the listeners to `registry`.
void RegisterEventClasses(Registry& registry);

}  // namespace gr

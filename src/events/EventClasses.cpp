/*
 * Enters the event channel types in the registry: the wiring record first, then the channel asset,
 * then the listener component that holds such records.
 */
#include "events/EventClasses.h"

#include "events/AnimationEventListner.h"
#include "events/GameEvent.h"
#include "events/GameEventData.h"
#include "events/GameEventListener.h"
#include "platform/content/Registry.h"

namespace gr {

void RegisterEventClasses(Registry& registry) {
    registry.AddRecord<GameEventData>("GameEventData");
    registry.AddAsset<GameEvent>("GameEvent");
    registry.AddComponent<GameEventListener>();
    registry.AddComponent<AnimationEventListner>();
}

}  // namespace gr

/*
 * Registers the placer alone, under a name passed explicitly.
 */
#include "runner/PlacerClasses.h"

#include "platform/content/Registry.h"
#include "runner/SplineObjectPlacer.h"

namespace gr {

void RegisterPlacerClasses(Registry& registry) {
    registry.AddComponent<SplineObjectPlacer>("SplineObjectPlacer");
}

}  // namespace gr

/*
 * Puts three general component classes into the registry, where the content loader finds the class
 * names that files use.
 */
#include "platform/components/ComponentClasses.h"

#include "platform/components/DebugLog.h"
#include "platform/components/ObjectSwitch.h"
#include "platform/components/Renderer.h"
#include "platform/content/Registry.h"

namespace gr {

void RegisterComponentClasses(Registry& registry) {
    registry.AddComponent<Renderer>();
    registry.AddComponent<ObjectSwitch>();
    registry.AddComponent<DebugLog>();
}

}  // namespace gr

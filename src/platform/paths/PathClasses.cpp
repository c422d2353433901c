/*
 * Adds the spline path component's class to the content registry given.
 */
#include "platform/paths/PathClasses.h"

#include "platform/content/Registry.h"
#include "platform/paths/PathCreator.h"

namespace gr {

void RegisterPathClasses(Registry& registry) { registry.AddComponent<PathCreator>(); }

}  // namespace gr

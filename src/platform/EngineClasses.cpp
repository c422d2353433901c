/*
 * Passes one registry through six folder registrations in a fixed order and keeps no state; a new
 * folder's classes join this set only through a further call here.
 */
#include "platform/EngineClasses.h"

#include "platform/animation/AnimationClasses.h"
#include "platform/camera/CameraClasses.h"
#include "platform/components/ComponentClasses.h"
#include "platform/paths/PathClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/ui/UiClasses.h"

namespace gr {

void RegisterEngineClasses(Registry& registry) {
    RegisterUiClasses(registry);
    RegisterCameraClasses(registry);
    RegisterComponentClasses(registry);
    RegisterPhysicsClasses(registry);
    RegisterPathClasses(registry);
    RegisterAnimationClasses(registry);
}

}  // namespace gr

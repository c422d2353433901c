/*
 * Makes the physics components known to the content registry, one call per concrete class.
 * Collider itself is not added because it is abstract; a new kind of collider needs its own line
 * here.
 */
#include "platform/physics/PhysicsClasses.h"

#include "platform/content/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace gr {

void RegisterPhysicsClasses(Registry& registry) {
    registry.AddComponent<Rigidbody>();
    registry.AddComponent<BoxCollider>();
    registry.AddComponent<SphereCollider>();
    registry.AddComponent<CapsuleCollider>();
    registry.AddComponent<MeshCollider>();
    registry.AddComponent<Joint>();
}

}  // namespace gr

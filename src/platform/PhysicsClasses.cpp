/*
 * Registers the rigid body, four collider shapes and the joint as components, under names spelled
 * out as strings: a renamed C++ class keeps its registered name until the string here changes too.
 */
#include "platform/PhysicsClasses.h"

#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/Joint.h"
#include "platform/MeshCollider.h"
#include "platform/Registry.h"
#include "platform/Rigidbody.h"
#include "platform/SphereCollider.h"

namespace gr {

void RegisterPhysicsClasses(Registry& registry) {
    registry.AddComponent<Rigidbody>("Rigidbody");
    registry.AddComponent<BoxCollider>("BoxCollider");
    registry.AddComponent<SphereCollider>("SphereCollider");
    registry.AddComponent<CapsuleCollider>("CapsuleCollider");
    registry.AddComponent<MeshCollider>("MeshCollider");
    registry.AddComponent<Joint>("Joint");
}

}  // namespace gr

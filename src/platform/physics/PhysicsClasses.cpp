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
    registry.AddComponent<Rigidbody>("Rigidbody");
    registry.AddComponent<BoxCollider>("BoxCollider");
    registry.AddComponent<SphereCollider>("SphereCollider");
    registry.AddComponent<CapsuleCollider>("CapsuleCollider");
    registry.AddComponent<MeshCollider>("MeshCollider");
    registry.AddComponent<Joint>("Joint");
}

}  // namespace gr

#pragma once
// Registers the physics component classes with the content registry, under
// their class names.
namespace gr {

class Registry;

// Adds Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and Joint.
void RegisterPhysicsClasses(Registry& registry);

}  // namespace gr

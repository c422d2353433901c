#pragma once
// The switch between an animated form and a ragdoll. It sits on the root of a
// form, next to the form's animator. At start-up it collects the first
// collider and the rigid body of every bone below it (not of the root itself)
// and holds them inert, so the animator drives the bones; Activatragdoll
// hands the bones to physics. The main (hip) bone is the handle others push
// and carry the body by.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class Collider;
class Rigidbody;
class Transform;

class Ragdoll : public Component {
    GR_COMPONENT(Ragdoll, 0)
public:
    std::vector<Ref<Rigidbody>> rbs;   // run time: the bones' rigid bodies, in collection order
    std::vector<Ref<Collider>> colls;  // run time: the bones' first colliders, in collection order
    Ref<Rigidbody> mainBone;           // the rigid body of the main (hip) bone

    static void Describe(TypeBuilder<Ragdoll>& t);

    // Collects the bones' physics parts and makes the body inert.
    void OnStart() override;

    // Makes the body a live ragdoll: animator off, colliders on, bodies simulated.
    void Activatragdoll();
    // Makes the body inert: colliders off, bodies kinematic without gravity, interpolating.
    void Deactivatragdoll();

private:
    // Adds the first collider and the rigid body of `bone`, then those of its children (depth first).
    void Collect(Transform& bone);
};

}  // namespace gr

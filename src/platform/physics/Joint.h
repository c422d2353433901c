#pragma once
// A ball-and-socket joint: holds a point of this object's Rigidbody to a
// point of the connected body (or to a fixed point in the world when none is
// set), free to turn every way. Ragdoll limbs hang from each other by these.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class btTypedConstraint;

namespace gr {

template <class T>
class TypeBuilder;
class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
    GR_COMPONENT(Joint, 0)
public:
    Ref<Rigidbody> connectedBody;             // the body held to; none holds to the world
    vec3 anchor{0};                           // the pivot on this object (local units)
    bool autoConfigureConnectedAnchor = true; // take connectedAnchor from where the pivot is when the joint forms
    vec3 connectedAnchor{0};                  // the pivot on the connected body (its local units; world without one)
    bool enableCollision = false;             // whether the two bodies collide with each other

    static void Describe(TypeBuilder<Joint>& t);

    Joint() = default;
    Joint(const Joint&) = default;
    ~Joint() override;

    // True while the joint holds (both bodies are in the world).
    bool holding() const { return bullet_.constraint != nullptr; }

    // Joins the physics world; the joint forms at the next step both bodies are in.
    void OnEnable() override;
    // Lets go of the bodies.
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // The Bullet side of the joint; a clone starts without one.
    struct BulletState {
        BulletState() = default;
        BulletState(const BulletState&) {}
        BulletState& operator=(const BulletState&) = delete;
        PhysicsWorld* world = nullptr;
        size_t slot = 0;                         // index in the world's list of joints
        btTypedConstraint* constraint = nullptr;  // null until both bodies are in the world
        bool configured = false;                 // connectedAnchor has been taken
        bool idle = false;                       // formed between two kinematic bodies: kept out of the solver
    };
    BulletState bullet_;
};

}  // namespace gr

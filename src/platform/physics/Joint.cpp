/*
 * Describes a joint's fields to content and ties its place in the physics world to being enabled.
 * Adding only lists the joint; a later step forms the constraint.
 */
#include "platform/physics/Joint.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace gr {

void Joint::Describe(TypeBuilder<Joint>& t) {
    t.Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor)
        .Field("connectedAnchor", &Joint::connectedAnchor)
        .Field("enableCollision", &Joint::enableCollision);
}

Joint::~Joint() {
    // Null after OnDisable or once the world is destroyed, so nothing is removed twice.
    if (bullet_.world) bullet_.world->Remove(*this);
}

void Joint::OnEnable() { PhysicsWorld::Of(engine()).Add(*this); }

void Joint::OnDisable() {
    if (bullet_.world) bullet_.world->Remove(*this);
}

}  // namespace gr

/*
 * Ties a joint's place in the physics world to its enabled state: enabling adds it, disabling or
 * destruction takes it out.
 */
#include "platform/Joint.h"

#include "platform/Engine.h"
#include "platform/FieldCodec.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"

namespace gr {

void Joint::Describe(TypeBuilder<Joint>& t) {
    t.Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor)
        .Field("connectedAnchor", &Joint::connectedAnchor)
        .Field("enableCollision", &Joint::enableCollision);
}

Joint::~Joint() {
    // A null bullet_.world means there is no world to leave, so nothing is done.
    if (bullet_.world) bullet_.world->Remove(*this);
}

void Joint::OnEnable() { engine().physics().Add(*this); }

void Joint::OnDisable() {
    if (bullet_.world) bullet_.world->Remove(*this);
}

}  // namespace gr

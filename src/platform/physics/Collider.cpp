/*
 * Connects a collider's life to the physics world: enabling adds it, disabling or destroying
 * removes it, and field writes and transform moves are passed on for the next step. Outside a
 * world, writes and moves are ignored.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace gr {

Collider::Collider(const Collider& other)
    : Component(other), isTrigger(this, other.isTrigger), center(this, other.center) {}

Collider::~Collider() {
    // The derived part is already destroyed here, so Remove must not call the collider's virtual
    // shape methods.
    if (bullet_.world) bullet_.world->Remove(*this);
}

void Collider::Follow::Moved() {
    if (self && self->bullet_.world) self->bullet_.world->Moved(*self);
}

void NoteFieldWritten(Collider& owner) {
    if (owner.bullet_.world) owner.bullet_.world->Written(owner);
}

Rigidbody* Collider::attachedRigidbody() const { return bullet_.body; }

void Collider::OnEnable() { PhysicsWorld::Of(engine()).Add(*this); }

void Collider::OnDisable() {
    if (bullet_.world) bullet_.world->Remove(*this);
}

std::string Collider::Where() const { return object().path() + ": " + TypeName(); }

}  // namespace gr

#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace gr {

uint64_t HashBytes(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = seed;
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

Collider::~Collider() {
    if (bullet_.world) bullet_.world->Remove(*this);
}

void Collider::Follow::Moved() {
    if (self && self->bullet_.world) self->bullet_.world->Moved(*self);
}

Rigidbody* Collider::attachedRigidbody() const { return bullet_.body; }

void Collider::OnEnable() { PhysicsWorld::Of(engine()).Add(*this); }

void Collider::OnDisable() {
    if (bullet_.world) bullet_.world->Remove(*this);
}

std::string Collider::Where() const { return object().path() + ": " + TypeName(); }

}  // namespace gr

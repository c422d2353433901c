#pragma once
// A box collider: a box of `size` around `center`, turned with its object
// and stretched by its world scale.
#include "platform/physics/Collider.h"

namespace gr {

class BoxCollider : public Collider {
    GR_COMPONENT(BoxCollider, 0)
public:
    ColliderField<vec3> size{this, vec3(1)};  // edge lengths in local units

    BoxCollider() = default;
    BoxCollider(const BoxCollider& other) : Collider(other), size(this, other.size) {}

    static void Describe(TypeBuilder<BoxCollider>& t);

    vec3 LocalSize() const override;

protected:
    btCollisionShape* BuildShape(const vec3& scale, Log& log) const override;
    ShapeBytes ShapeValues() const override;
};

}  // namespace gr

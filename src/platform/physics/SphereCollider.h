#pragma once
// A sphere collider: a ball of `radius` around `center`; the largest axis of
// the world scale stretches the radius.
#include "platform/physics/Collider.h"

namespace gr {

class SphereCollider : public Collider {
    GR_COMPONENT(SphereCollider, 0)
public:
    ColliderField<float> radius{this, 0.5f};  // local units

    SphereCollider() = default;
    SphereCollider(const SphereCollider& other) : Collider(other), radius(this, other.radius) {}

    static void Describe(TypeBuilder<SphereCollider>& t);

    vec3 LocalSize() const override;

protected:
    btCollisionShape* BuildShape(const vec3& scale, Log& log) const override;
    ShapeBytes ShapeValues() const override;
};

}  // namespace gr

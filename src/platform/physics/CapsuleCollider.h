#pragma once
// A capsule collider: a cylinder with round caps along one local axis,
// `height` long from cap to cap; shorter than its diameter it is a ball.
#include "platform/physics/Collider.h"

namespace gr {

class CapsuleCollider : public Collider {
    GR_COMPONENT(CapsuleCollider, 0)
public:
    ColliderField<float> radius{this, 0.5f};  // local units
    ColliderField<float> height{this, 2.f};   // total length along the axis, caps included (local units)
    ColliderField<int> direction{this, 1};    // the axis: 0 x, 1 y, 2 z

    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider& other)
        : Collider(other), radius(this, other.radius), height(this, other.height), direction(this, other.direction) {}

    static void Describe(TypeBuilder<CapsuleCollider>& t);

    vec3 LocalSize() const override;

protected:
    btCollisionShape* BuildShape(const vec3& scale, Log& log) const override;
    ShapeBytes ShapeValues() const override;
};

}  // namespace gr

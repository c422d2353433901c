#pragma once
// A capsule collider: a cylinder with round caps along one local axis,
// `height` long from cap to cap; shorter than its diameter it is a ball.
#include "platform/physics/Collider.h"

namespace gr {

class CapsuleCollider : public Collider {
    GR_COMPONENT(CapsuleCollider, 0)
public:
    float radius = 0.5f;  // local units
    float height = 2;     // total length along the axis, caps included (local units)
    int direction = 1;    // the axis: 0 x, 1 y, 2 z

    static void Describe(TypeBuilder<CapsuleCollider>& t);

    vec3 LocalSize() const override;

protected:
    btCollisionShape* BuildShape(const vec3& scale, Log& log) const override;
    std::span<const std::byte> ShapeFields() const override;
};

}  // namespace gr

/*
 * Builds a Bullet capsule along a chosen local axis from a radius and a total height. BuildShape
 * mends odd values in local copies only, so the fields, and the ShapeValues the world compares,
 * stay as written.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"

namespace gr {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

vec3 CapsuleCollider::LocalSize() const {
    vec3 s(2 * std::fabs(radius.get()));
    const int axis = direction;
    // The axis is checked before it indexes the vector. A height below the diameter changes
    // nothing: radius 0.5 and height 0.6 give 1 on each axis.
    if (axis >= 0 && axis <= 2) s[axis] = std::max(s[axis], std::fabs(height.get()));
    return s;
}

btCollisionShape* CapsuleCollider::BuildShape(const vec3& scale, Log& log) const {
    float r = radius, h = height;
    int axis = direction;
    if (!std::isfinite(r) || !std::isfinite(h)) {
        log.Warning(Where() + ": radius or height is not a number; using 0.5 and 2");
        r = 0.5f;
        h = 2;
    }
    if (axis < 0 || axis > 2) {
        log.Warning(Where() + ": direction " + std::to_string(axis) + " is not 0, 1 or 2 (x, y, z); using 1");
        axis = 1;
    }
    vec3 s = glm::abs(scale);
    // A capsule stays round, so the larger scale across the axis widens it. With radius 0.5,
    // height 2, axis y and scale (1, 3, 2), across is 2, r is 1 and between is 2 * 3 - 2 = 4.
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    r = std::max(std::abs(r) * across, 1e-4f);
    // Bullet measures between the cap centres.
    float between = std::max(std::abs(h) * s[axis] - 2 * r, 0.f);
    if (axis == 0) return new btCapsuleShapeX(r, between);
    if (axis == 2) return new btCapsuleShapeZ(r, between);
    return new btCapsuleShape(r, between);
}

Collider::ShapeBytes CapsuleCollider::ShapeValues() const { return Pack(radius.get(), height.get(), direction.get()); }

}  // namespace gr

/*
 * Turns a radius into a Bullet sphere and reports its unscaled size, treating a negative radius as
 * its absolute value.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"

namespace gr {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &SphereCollider::radius);
}

vec3 SphereCollider::LocalSize() const {
    return vec3(2 * std::fabs(radius.get()));
}

// The largest absolute scale axis wins: radius 0.5 with scale (1, -3, 2) gives 1.5. The 1e-4 floor
// keeps a zero radius or scale from making an empty sphere.
btCollisionShape* SphereCollider::BuildShape(const vec3& scale, Log& log) const {
    float r = radius;
    if (!std::isfinite(r)) {
        log.Warning(Where() + ": radius is not a number; using 0.5");
        // Replaces only the local copy; the radius field keeps its value.
        r = 0.5f;
    }
    vec3 s = glm::abs(scale);
    r = std::max(std::abs(r) * std::max({s.x, s.y, s.z}), 1e-4f);
    return new btSphereShape(r);
}

Collider::ShapeBytes SphereCollider::ShapeValues() const { return Pack(radius.get()); }

}  // namespace gr

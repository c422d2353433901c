/*
 * Turns a box collider's edge lengths into a Bullet box. The physics world calls BuildShape when
 * it places the collider and keeps a copy of ShapeValues, so that a later write of the same size
 * rebuilds nothing.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"

namespace gr {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    DescribeBase(t);
    t.Field("size", &BoxCollider::size);
}

vec3 BoxCollider::LocalSize() const {
    return glm::abs(size.get());
}

btCollisionShape* BoxCollider::BuildShape(const vec3& scale, Log& log) const {
    vec3 s = size;
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z)) {
        log.Warning(Where() + ": size is not a number; using (1, 1, 1)");
        s = vec3(1);
    }
    // Flat boxes are fine: every half extent keeps a sliver of thickness.
    vec3 half = glm::max(glm::abs(s * scale) * 0.5f, vec3(5e-4f));
    auto* box = new btBoxShape(btVector3(half.x, half.y, half.z));
    // Kept to half the thinnest half extent: half extents 1, 1 and 0.02 give a margin of 0.01
    // instead of 0.04.
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

Collider::ShapeBytes BoxCollider::ShapeValues() const { return Pack(size.get()); }

}  // namespace gr

/*
 * Builds a convex hull from a point list, with the object's scale multiplied into each point. The
 * world notices edits in two ways: ShapeValues covers the flag, while the points, too many for its
 * 16 bytes, are compared through ShapePoints.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"

namespace gr {

namespace {
const vec3 kUnitBox[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                          {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
}  // namespace

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
    DescribeBase(t);
    t.Field("convex", &MeshCollider::convex).Field("points", &MeshCollider::points);
}

vec3 MeshCollider::LocalSize() const {
    const std::vector<vec3>& ps = points;
    if (ps.empty()) return vec3(0);
    vec3 lo = ps.front(), hi = ps.front();
    for (const vec3& p : ps) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return hi - lo;
}

btCollisionShape* MeshCollider::BuildShape(const vec3& scale, Log& log) const {
    auto* hull = new btConvexHullShape();
    bool odd = false;
    for (const vec3& p : points.get()) {
        vec3 q = p * scale;
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) {
            odd = true;
            continue;
        }
        // False puts off the bounds update, which would otherwise run for each point;
        // recalcLocalAabb below must then run once after the last one.
        hull->addPoint(btVector3(q.x, q.y, q.z), false);
    }
    if (odd) log.Warning(Where() + ": points that are not numbers are left out");
    // Reached for an empty list and also when each point was left out, so the hull is never
    // without points.
    if (hull->getNumPoints() == 0)
        for (const vec3& p : kUnitBox) {
            vec3 q = p * scale;
            hull->addPoint(btVector3(q.x, q.y, q.z), false);
        }
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    return hull;
}

Collider::ShapeBytes MeshCollider::ShapeValues() const { return Pack(convex.get()); }

}  // namespace gr

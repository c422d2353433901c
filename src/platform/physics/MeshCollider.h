#pragma once
// A mesh collider: the convex hull of its points (local units, around
// `center`). Without points it is the unit box. The hull is used whether or
// not `convex` is set; the flag is kept for content that states it.
#include <vector>

#include "platform/physics/Collider.h"

namespace gr {

class MeshCollider : public Collider {
    GR_COMPONENT(MeshCollider, 0)
public:
    ColliderField<bool> convex{this, false};              // as authored; the shape is always the hull
    ColliderField<std::vector<vec3>> points{this, {}};    // the mesh's vertices (local units)

    MeshCollider() = default;
    MeshCollider(const MeshCollider& other) : Collider(other), convex(this, other.convex), points(this, other.points) {}

    static void Describe(TypeBuilder<MeshCollider>& t);

    vec3 LocalSize() const override;

protected:
    btCollisionShape* BuildShape(const vec3& scale, Log& log) const override;
    ShapeBytes ShapeValues() const override;
    const std::vector<vec3>* ShapePoints() const override { return &points.get(); }
};

}  // namespace gr

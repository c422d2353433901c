#pragma once
// A spline path authored as control points on its object. The points are
// local to the object; the built path (platform/paths/VertexPath.h) is in world
// space and is rebuilt whenever the points, `closed` or `spacing` change or
// the object moves. Queries always see the current shape. A change noticed
// by a query or by the per-frame check fires `pathUpdated` once, on the
// path's next frame; NotifyPathModified rebuilds and fires it at once.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/paths/EndOfPathInstruction.h"
#include "platform/paths/VertexPath.h"

namespace gr {

template <class T>
class TypeBuilder;

class PathCreator : public Component {
    GR_COMPONENT(PathCreator, 0)
public:
    std::vector<vec3> points;  // control points, local to this object; the curve passes through each
    bool closed = false;       // joins the last point back to the first
    float spacing = 0.1f;      // world distance between samples of the built path
    Event<> pathUpdated;       // fired after the path changed shape (editing aids re-place objects)

    static void Describe(TypeBuilder<PathCreator>& t);

    // The built path in world space (rebuilt first when stale).
    const VertexPath& path() const;
    // Rebuilds the path now and fires pathUpdated.
    void NotifyPathModified();

    // Length of the path in world units.
    float length() const;
    // World point at distance d along the path.
    vec3 GetPointAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // World rotation at distance d: forward along the path, up the horizontal normal
    // (a runner rolls it by 90 degrees about its forward axis to stand upright).
    quat GetRotationAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // Unit world direction of travel at distance d.
    vec3 GetDirectionAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // Distance along the path of the path point closest to a world point.
    float GetClosestDistanceAlongPath(const vec3& world) const;

    // Announces a change of shape noticed since the last frame.
    void OnUpdate() override;

private:
    // Whether the built path no longer matches the fields or the placement.
    bool Stale() const;
    // Rebuilds from the fields (warning once about unusable values).
    void Rebuild() const;

    // The built path and what it was built from.
    mutable VertexPath path_;
    mutable std::vector<vec3> builtPoints_;
    mutable std::vector<vec3> worldPoints_;  // scratch for the build
    mutable bool builtClosed_ = false;
    mutable float builtSpacing_ = 0;
    mutable glm::mat4 builtMatrix_{1};
    mutable bool built_ = false;
    mutable bool unannounced_ = false;  // rebuilt after a change, pathUpdated not fired yet
};

}  // namespace gr

#pragma once
// A spline path sampled to a polyline in world space: vertices about
// `spacing` apart with the distance along the path at each vertex, the unit
// tangent (direction of travel) and the unit normal, which is horizontal:
// normalize(cross(world up, tangent)), so that along +z the normal is +x.
// A closed path ends with a copy of its first vertex. Distances are in world
// units; queries interpolate linearly between the two vertices around them.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/paths/EndOfPathInstruction.h"

namespace gr {

class VertexPath {
public:
    // Most vertices a path is sampled to; a finer spacing is widened to fit.
    static constexpr size_t kMaxVertices = 200000;
    // Spacing used when the asked one is not a positive number.
    static constexpr float kDefaultSpacing = 0.1f;

    // Samples the smooth curve through `points` (world space): a centripetal
    // Catmull-Rom spline, straight lines for two points. Points equal to the
    // one before them are left out. No point gives a single vertex at the
    // origin; one point a single vertex there (length 0).
    void Build(std::span<const vec3> points, bool closed, float spacing);

    // Total length along the polyline.
    float length() const { return distances_.empty() ? 0.f : distances_.back(); }
    bool closed() const { return closed_; }
    size_t vertexCount() const { return vertices_.size(); }
    const std::vector<vec3>& vertices() const { return vertices_; }
    // Distance along the path at each vertex (0 at the first, length() at the last).
    const std::vector<float>& distances() const { return distances_; }
    const std::vector<vec3>& tangents() const { return tangents_; }
    const std::vector<vec3>& normals() const { return normals_; }

    // Maps any distance into [0, length()] by the end-of-path behaviour.
    float MapDistance(float d, EndOfPathInstruction end) const;
    // The point at distance d.
    vec3 GetPointAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // The unit direction of travel at distance d.
    vec3 GetDirectionAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // The unit horizontal normal at distance d.
    vec3 GetNormalAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // LookRotation(forward = direction, up = normal) at distance d.
    quat GetRotationAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // Distance along the path of the point on the polyline closest to `p`.
    float GetClosestDistanceAlongPath(const vec3& p) const;

    // Segments a box of the polyline holds (the last box may hold fewer).
    static constexpr size_t kBoxSegments = 32;

private:
    // Vertex index i and fraction t in [0, 1] towards vertex i + 1 of a mapped distance.
    struct Place {
        size_t i = 0;
        float t = 0;
    };
    Place Locate(float mapped) const;
    void AddVertex(const vec3& v);
    void ComputeFrames();
    // Bounds each run of kBoxSegments segments, so that a closest-point query
    // skips the runs that cannot hold a closer point.
    void BoxSegments();
    // A box around run of segments, a little larger than the vertices' bounds.
    struct Box {
        vec3 lo{0}, hi{0};
    };

    std::vector<vec3> vertices_;
    std::vector<float> distances_;
    std::vector<vec3> tangents_;
    std::vector<vec3> normals_;
    std::vector<Box> boxes_;  // boxes_[b] bounds segments [b * kBoxSegments, (b + 1) * kBoxSegments)
    std::vector<vec3> clean_;        // scratch: the points without repeats
    std::vector<float> arcEstimate_;  // scratch: rough length of each span
    bool closed_ = false;
};

}  // namespace gr

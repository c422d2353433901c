/*
 * Turns an object's local control points into a world-space path and answers distance queries from
 * it. Each query goes through path(), which compares the fields and the placement with the values
 * copied at the last build and rebuilds on a difference. Such a rebuild leaves a flag that
 * OnUpdate turns into one pathUpdated event, however many rebuilds came before it.
 */
#include "platform/paths/PathCreator.h"

#include <cmath>
#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace gr {

void PathCreator::Describe(TypeBuilder<PathCreator>& t) {
    t.Field("points", &PathCreator::points)
        .Field("closed", &PathCreator::closed)
        .Field("spacing", &PathCreator::spacing)
        .Field("pathUpdated", &PathCreator::pathUpdated)
        .Op("NotifyPathModified", &PathCreator::NotifyPathModified);
}

bool PathCreator::Stale() const {
    if (!built_ || closed != builtClosed_ || !SameBits(spacing, builtSpacing_) || !SameBits(points, builtPoints_))
        return true;
    return hasEngine() && transform().localToWorld() != builtMatrix_;
}

void PathCreator::Rebuild() const {
    const bool warn = hasEngine();
    const std::string who = warn ? "PathCreator \"" + object().path() + "\": " : std::string();
    // Without an engine the points are taken as they are, as if the object stood at the origin.
    glm::mat4 toWorld = hasEngine() ? transform().localToWorld() : glm::mat4(1);

    worldPoints_.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        const vec3& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            if (warn) log().Warning(who + "point " + std::to_string(i) + " is not a finite position; left out");
            continue;
        }
        worldPoints_.push_back(vec3(toWorld * glm::vec4(p, 1)));
    }
    if (worldPoints_.empty()) worldPoints_.push_back(vec3(toWorld[3]));  // no points: the path is the object's origin
    if (warn && !(std::isfinite(spacing) && spacing > 0))
        log().Warning(who + "spacing " + FormatFloat(spacing) + " is not a positive number; using " +
                      FormatFloat(VertexPath::kDefaultSpacing));

    // Build falls back to its default spacing by the same test as the warning above, so the raw
    // value is passed.
    path_.Build(worldPoints_, closed, spacing);
    // The first build is no change of shape, so it is not announced.
    if (built_) unannounced_ = true;
    built_ = true;
    builtPoints_ = points;
    builtClosed_ = closed;
    builtSpacing_ = spacing;
    builtMatrix_ = toWorld;
}

const VertexPath& PathCreator::path() const {
    if (Stale()) Rebuild();
    return path_;
}

void PathCreator::NotifyPathModified() {
    Rebuild();
    // Rebuild may have just set this flag; left set, OnUpdate would fire the event a second time.
    unannounced_ = false;
    pathUpdated.Invoke();
}

void PathCreator::OnUpdate() {
    if (Stale()) Rebuild();
    if (!unannounced_) return;
    // Cleared before the event, so a change that a listener makes and queries is kept for the next
    // OnUpdate.
    unannounced_ = false;
    pathUpdated.Invoke();
}

float PathCreator::length() const { return path().length(); }

vec3 PathCreator::GetPointAtDistance(float d, EndOfPathInstruction end) const {
    return path().GetPointAtDistance(d, end);
}

quat PathCreator::GetRotationAtDistance(float d, EndOfPathInstruction end) const {
    return path().GetRotationAtDistance(d, end);
}

vec3 PathCreator::GetDirectionAtDistance(float d, EndOfPathInstruction end) const {
    return path().GetDirectionAtDistance(d, end);
}

float PathCreator::GetClosestDistanceAlongPath(const vec3& world) const {
    return path().GetClosestDistanceAlongPath(world);
}

}  // namespace gr

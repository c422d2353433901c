// Spline paths: the sampled curve through the authored points, distances
// mapped by Loop / Reverse / Stop, closest distances, rotations a runner can
// roll upright, and rebuilding when the points or the object change.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/paths/PathCreator.h"
#include "platform/paths/VertexPath.h"

using namespace gr;

namespace {

constexpr float kEps = 1e-3f;

void ExpectNear(const vec3& a, const vec3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Same rotation (q and -q are the same rotation).
void ExpectSameRotation(const quat& a, const quat& b) {
    EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f, 1e-4f);
}

class PathCreatorTest : public ::testing::Test {
protected:
    PathCreator* MakePath(std::vector<vec3> points, bool closed = false, float spacing = 0.1f) {
        SceneObject* o = engine.CreateObject("Track");
        auto* p = o->AddComponent<PathCreator>();
        p->points = std::move(points);
        p->closed = closed;
        p->spacing = spacing;
        return p;
    }
    Engine engine;
    void SetUp() override { engine.NewScene("paths"); }
};

TEST_F(PathCreatorTest, StraightPathsMeasureTheirLengthWhateverThePointSpacing) {
    struct Case {
        std::vector<vec3> points;
        float length;
    } cases[] = {
        {{{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}, 10},
        {{{0, 0, 0}, {0, 0, 2}, {0, 0, 10}}, 10},  // uneven points must not overshoot along the line
        {{{0, 0, 0}, {3, 0, 4}}, 5},                // two points: a straight line
        {{{1, 2, 3}, {1, 2, 3}, {1, 2, 9}}, 6},     // a repeated point is left out
    };
    for (const Case& c : cases) {
        PathCreator* p = MakePath(c.points);
        EXPECT_NEAR(p->length(), c.length, kEps);
        ExpectNear(p->GetPointAtDistance(0), c.points.front());
        ExpectNear(p->GetPointAtDistance(c.length, EndOfPathInstruction::Stop), c.points.back());
    }
}

TEST_F(PathCreatorTest, TheCurvePassesThroughEveryPointAndStaysSmooth) {
    std::vector<vec3> pts = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 2, 25}, {-5, 0, 30}};
    PathCreator* p = MakePath(pts);
    for (const vec3& c : pts)
        ExpectNear(p->GetPointAtDistance(p->GetClosestDistanceAlongPath(c), EndOfPathInstruction::Stop), c, 0.01f);
    // Smooth: the direction turns little from one sample to the next.
    const VertexPath& path = p->path();
    for (size_t i = 1; i < path.vertexCount(); ++i)
        EXPECT_GT(glm::dot(path.tangents()[i - 1], path.tangents()[i]), 0.9f) << "at vertex " << i;
    // Samples about `spacing` apart.
    for (size_t i = 1; i < path.vertexCount(); ++i)
        EXPECT_LT(path.distances()[i] - path.distances()[i - 1], 0.15f);
}

TEST_F(PathCreatorTest, DistancesBeyondTheEndsFollowTheEndOfPathInstruction) {
    PathCreator* p = MakePath({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
    const float L = p->length();
    ASSERT_NEAR(L, 10, kEps);
    struct Case {
        float d;
        float loop, reverse, stop;  // expected z
    } cases[] = {
        {-1, 9, 1, 0},       {0, 0, 0, 0},        {0.5f * L, 5, 5, 5}, {L, 0, 10, 10},
        {1.2f * L, 2, 8, 10}, {1.5f * L, 5, 5, 10}, {2.5f * L, 5, 5, 10}, {-13, 7, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        ExpectNear(p->GetPointAtDistance(c.d, EndOfPathInstruction::Loop), {0, 0, c.loop});
        ExpectNear(p->GetPointAtDistance(c.d, EndOfPathInstruction::Reverse), {0, 0, c.reverse});
        ExpectNear(p->GetPointAtDistance(c.d, EndOfPathInstruction::Stop), {0, 0, c.stop});
    }
    // Odd distances stay on the path.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    ExpectNear(p->GetPointAtDistance(nan), {0, 0, 0});
    ExpectNear(p->GetPointAtDistance(inf, EndOfPathInstruction::Stop), {0, 0, 10});
}

TEST_F(PathCreatorTest, ClosestDistanceIsInterpolatedWithinASegmentAndClampedAtTheEnds) {
    // Spacing 1 puts vertices at whole distances, so a snapped answer would show.
    PathCreator* p = MakePath({{0, 0, 0}, {0, 0, 10}}, false, 1.f);
    ASSERT_EQ(p->path().vertexCount(), 11u);
    EXPECT_NEAR(p->GetClosestDistanceAlongPath({2, 1, 3.4f}), 3.4f, kEps);
    EXPECT_NEAR(p->GetClosestDistanceAlongPath({-1, 0, -3}), 0, kEps);
    EXPECT_NEAR(p->GetClosestDistanceAlongPath({0, 0, 12}), 10, kEps);

    // On a bent path no other point of the path is nearer than the one found.
    PathCreator* bent = MakePath({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    const float L = bent->length();
    for (vec3 q : {vec3(8, 0, 12), vec3(1, 4, 9), vec3(-2, 0, 5), vec3(12, -1, 10)}) {
        SCOPED_TRACE(FormatVector(q));
        float d = bent->GetClosestDistanceAlongPath(q);
        float best = glm::length(bent->GetPointAtDistance(d, EndOfPathInstruction::Stop) - q);
        for (float s = 0; s <= L; s += 0.01f)
            EXPECT_GE(glm::length(bent->GetPointAtDistance(s, EndOfPathInstruction::Stop) - q), best - 1e-4f) << s;
    }
    EXPECT_GT(bent->GetClosestDistanceAlongPath({8, 0, 12}), 10);  // on the second leg
}

TEST_F(PathCreatorTest, RotationAlongPlusZRolledByNinetyIsUpright) {
    PathCreator* p = MakePath({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
    quat rot = p->GetRotationAtDistance(4);
    ExpectNear(rot * vec3(0, 0, 1), {0, 0, 1});  // forward along the path
    ExpectNear(rot * vec3(0, 1, 0), {1, 0, 0});  // up is the horizontal normal, +x
    vec3 euler = QuatToEuler(rot);
    ExpectSameRotation(EulerToQuat(euler + vec3(0, 0, 90)), quat(1, 0, 0, 0));
}

TEST_F(PathCreatorTest, ARunnerRolledByNinetyStandsUprightOnAnyHeadingAndSlope) {
    const vec3 headings[] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 1}, {3, 0, -4}, {0, 1, 4}, {2, -1, 1}};
    for (const vec3& h : headings) {
        SCOPED_TRACE(FormatVector(h));
        PathCreator* p = MakePath({{0, 0, 0}, h * 10.f});
        vec3 dir = glm::normalize(h);
        ExpectNear(p->GetDirectionAtDistance(3), dir);
        quat rolled = EulerToQuat(QuatToEuler(p->GetRotationAtDistance(3)) + vec3(0, 0, 90));
        ExpectNear(rolled * vec3(0, 0, 1), dir);
        EXPECT_NEAR((rolled * vec3(1, 0, 0)).y, 0, kEps);  // no sideways tilt
        EXPECT_GT((rolled * vec3(0, 1, 0)).y, 0.5f);      // head up
    }
}

TEST_F(PathCreatorTest, PointsAreLocalToTheObjectAndMovingItMovesThePath) {
    PathCreator* p = MakePath({{0, 0, 0}, {0, 0, 10}});
    Transform& t = p->transform();
    t.SetPosition({5, 0, 0});
    t.SetEulerAngles({0, 90, 0});  // local +z now points along world +x
    t.SetLocalScale(vec3(2));
    EXPECT_NEAR(p->length(), 20, kEps);
    ExpectNear(p->GetPointAtDistance(20, EndOfPathInstruction::Stop), {25, 0, 0});
    ExpectNear(p->GetDirectionAtDistance(1), {1, 0, 0});
}

TEST_F(PathCreatorTest, PathUpdatedFiresOncePerChange) {
    PathCreator* p = MakePath({{0, 0, 0}, {0, 0, 10}});
    int fired = 0;
    p->pathUpdated.AddListener([&] { ++fired; });
    EXPECT_NEAR(p->length(), 10, kEps);  // first build is no modification
    engine.Frame(0.1);
    EXPECT_EQ(fired, 0);

    p->NotifyPathModified();
    EXPECT_EQ(fired, 1);
    engine.Frame(0.1);
    EXPECT_EQ(fired, 1);

    // Editing the points: queries see the new shape at once, the notice comes on the next frame, once.
    p->points.push_back({0, 0, 20});
    EXPECT_NEAR(p->length(), 20, kEps);
    EXPECT_EQ(fired, 1);
    engine.Frame(0.1);
    EXPECT_EQ(fired, 2);
    engine.Frame(0.1);
    EXPECT_EQ(fired, 2);

    // Moving the object.
    p->transform().SetPosition({0, 3, 0});
    engine.Frame(0.1);
    EXPECT_EQ(fired, 3);
    ExpectNear(p->GetPointAtDistance(0), {0, 3, 0});
}

TEST_F(PathCreatorTest, AClosedPathEndsWhereItStarts) {
    PathCreator* p = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
    const float L = p->length();
    EXPECT_GT(L, 38);  // about the square's perimeter, corners rounded outwards
    EXPECT_LT(L, 46);
    ExpectNear(p->GetPointAtDistance(L, EndOfPathInstruction::Stop), {0, 0, 0});
    ExpectNear(p->GetPointAtDistance(L + 1), p->GetPointAtDistance(1));
    // The direction carries on smoothly across the seam.
    EXPECT_GT(glm::dot(p->GetDirectionAtDistance(L - 0.05f), p->GetDirectionAtDistance(0.05f)), 0.95f);
}

TEST_F(PathCreatorTest, UnusableValuesAreToldOnceAndLeaveASoundPath) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PathCreator* p = MakePath({{0, 0, 0}, {nan, 0, 1}, {0, 0, 4}}, false, 0);
    p->transform().SetPosition({1, 0, 0});
    EXPECT_NEAR(p->length(), 4, kEps);
    for (int i = 0; i < 3; ++i) (void)p->GetPointAtDistance(1);
    engine.Frame(0.1);
    EXPECT_EQ(engine.log().Count("PathCreator \"Track\": point 1 is not a finite position; left out"), 1);
    EXPECT_EQ(engine.log().Count("PathCreator \"Track\": spacing 0 is not a positive number; using 0.1"), 1);

    // No points at all: a path of length 0 at the object's origin.
    PathCreator* empty = MakePath({});
    empty->transform().SetPosition({2, 3, 4});
    EXPECT_EQ(empty->length(), 0);
    ExpectNear(empty->GetPointAtDistance(7), {2, 3, 4});
    EXPECT_EQ(empty->GetClosestDistanceAlongPath({9, 9, 9}), 0);
    ExpectNear(empty->GetDirectionAtDistance(1), {0, 0, 1});
}

// The closest distance looks at every segment and keeps the first of equally near ones:
// whatever it skips, it answers bit for bit as that look does.
float ClosestBySegment(const VertexPath& path, const vec3& p) {
    const std::vector<vec3>& v = path.vertices();
    const std::vector<float>& d = path.distances();
    float best = INFINITY, bestDistance = 0;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        vec3 a = v[i], ab = v[i + 1] - a;
        float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
        vec3 off = p - (a + t * ab);
        float d2 = glm::dot(off, off);
        if (d2 < best) {
            best = d2;
            bestDistance = d[i] + t * (d[i + 1] - d[i]);
        }
    }
    return bestDistance;
}

TEST(VertexPathTest, TheClosestDistanceIsTheFirstNearestPointOfAllSegments) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<vec3> points;
        bool closed;
        float spacing;
    };
    const Case cases[] = {
        {"a winding track", {{0, 0, 0}, {3, 0, 20}, {-4, 1, 45}, {6, 0, 70}, {0, 2, 100}}, false, 0.1f},
        // Its seam is met by the first and the last segment alike.
        {"a closed loop", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, 0.05f},
        // Out and back along the same line: two segments equally near almost everywhere.
        {"a path that doubles back", {{0, 0, 0}, {0, 0, 30}, {0, 0, 0.5f}}, false, 0.25f},
        {"far from the origin", {{1e5f, 0, 1e5f}, {1e5f + 40, 0, 1e5f + 5}, {1e5f + 80, 3, 1e5f}}, false, 0.1f},
        {"a single segment", {{0, 0, 0}, {0, 0, 1}}, false, 5.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VertexPath path;
        path.Build(c.points, c.closed, c.spacing);
        ASSERT_GE(path.vertexCount(), 2u);
        std::vector<vec3> queries = {path.vertices().front(), path.vertices().back(),
                                     path.vertices()[path.vertexCount() / 2], vec3(inf, 0, 0), vec3(0, nan, 0),
                                     vec3(-inf, inf, 0)};
        const vec3 lo = path.vertices().front() - vec3(20), size = path.vertices().back() - lo + vec3(20);
        uint32_t seed = 7;
        auto unit = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.f;
        };
        for (int i = 0; i < 400; ++i) queries.push_back(lo + vec3(unit(), unit(), unit()) * glm::abs(size));
        // On and just beside every segment, where the nearest one is a close call.
        const std::vector<vec3>& v = path.vertices();
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            const vec3 mid = (v[i] + v[i + 1]) * 0.5f;
            queries.insert(queries.end(), {mid, mid + vec3(0.03f, 0.01f, 0), v[i] + vec3(0, 0.02f, 0.01f)});
        }
        for (const vec3& q : queries) {
            const float got = path.GetClosestDistanceAlongPath(q), want = ClosestBySegment(path, q);
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want))
                << FormatVector(q) << ": " << got << " instead of " << want;
        }
    }
}

TEST(VertexPathTest, ATinySpacingOnAHugePathIsWidenedToTheVertexCap) {
    VertexPath path;
    const vec3 pts[] = {{0, 0, 0}, {0, 0, 1e6f}};
    path.Build(pts, false, 1e-6f);
    EXPECT_LE(path.vertexCount(), VertexPath::kMaxVertices);
    EXPECT_NEAR(path.length(), 1e6f, 1.f);
}

}  // namespace

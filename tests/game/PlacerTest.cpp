// The path object placer: objects stay attached to their path while the
// level is edited (the engine in editing mode), and nothing happens during play.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/paths/PathCreator.h"
#include "runner/SplineObjectPlacer.h"

using namespace gr;

namespace {

// One frame at 60 per second. The tests depend on how many frames run, not on their length.
constexpr double kFrame = 1.0 / 60;
const std::vector<vec3> kStraight{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};  // along +z, 20 long
// This path is about 28.3 long, so 5 along it lies at (3.54, 0, 3.54), well before its end.
const std::vector<vec3> kTurned{{0, 0, 0}, {10, 0, 10}, {20, 0, 20}};  // heading 45 degrees to the right
const std::vector<vec3> kClimbing{{0, 0, 0}, {0, 10, 10}, {0, 20, 20}};  // rising at 45 degrees

// Compares axis by axis with an absolute tolerance. A failing axis prints both whole vectors,
// since one coordinate alone rarely tells where the object went.
void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << FormatVector(actual) << " vs " << FormatVector(expected);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << FormatVector(actual) << " vs " << FormatVector(expected);
    EXPECT_NEAR(actual.z, expected.z, tolerance) << FormatVector(actual) << " vs " << FormatVector(expected);
}

// Counts the placer's measurements by the warning that each one logs; rfind with position 0
// matches only at the start of the text. The log keeps growing through a test, so callers take a
// count beforehand and compare the difference.
int Measurements(Engine& engine) {
    int n = 0;
    for (const LogLine& line : engine.log().lines())
        if (line.kind == LogLine::Kind::Warning && line.text.rfind("Change in position!", 0) == 0) ++n;
    return n;
}

// A track along +z and a gem placed beside it, 1 to the right and 0.5 up at z = 5.
class PlacerTest : public ::testing::Test {
protected:
    // Builds the scene without starting it, so a test can still change the placer, the gem or the
    // path first. The placer's path stays unset here: finding one is part of what its set-up is
    // tested for.
    explicit PlacerTest(bool editing = true) : engine(Config(editing)) {
        scene = &engine.NewScene("Placer", false);
        SceneObject* trackObject = scene->CreateObject("Track");
        track = trackObject->AddComponent<PathCreator>();
        track->points = kStraight;
        gem = scene->CreateObject("Gem");
        gem->transform().SetPosition({1, 0.5f, 5});
        placer = gem->AddComponent<SplineObjectPlacer>();
    }
    static EngineConfig Config(bool editing) {
        EngineConfig c;
        c.editing = editing;
        return c;
    }
    // Set-up and one frame are over when this returns, so the first measurement is already in the
    // log and later counts start after it.
    void Start() {
        engine.StartScene(*scene);
        engine.Frame(kFrame);
    }
    // Gives the track new points and announces it.
    void Reshape(const std::vector<vec3>& points) {
        // The points must be in place before the announcement: listeners answer within the call,
        // and the tests read the gem's new position right afterwards with no frame between.
        track->points = points;
        track->NotifyPathModified();
    }

    Engine engine;
    Scene* scene = nullptr;
    PathCreator* track = nullptr;
    SceneObject* gem = nullptr;
    SplineObjectPlacer* placer = nullptr;
};

TEST_F(PlacerTest, SetUpTakesTheScenesFirstPathAndMeasures) {
    // The second path is a real alternative: measured against kTurned, the gem at (1, 0.5, 5)
    // would be 6 / sqrt(2) = 4.24 along instead of 5, so a wrong choice also shows in the
    // distance.
    SceneObject* second = scene->CreateObject("Second track");
    second->AddComponent<PathCreator>()->points = kTurned;
    gem->transform().SetEulerAngles({0, 10, 0});
    Start();

    EXPECT_EQ(placer->path.get(), track);
    EXPECT_NEAR(placer->distance, 5, 1e-3);
    // The nearest path point is (0, 0, 5), and (1, 0.5, 5) minus that leaves (1, 0.5, 0).
    ExpectNear(placer->positionOffset, {1, 0.5f, 0});
    // The object's angles minus the path's, axis by axis.
    const vec3 pathAngles = QuatToEuler(track->GetRotationAtDistance(5, EndOfPathInstruction::Stop));
    ExpectNear(placer->roationOffset, vec3(0, 10, 0) - pathAngles);
    EXPECT_TRUE(engine.log().ContainsWarning("Change in position!(0.00, 0.00, 5.00)"));
}

TEST_F(PlacerTest, ReshapingCarriesTheObjectAlongAtTheSameDistanceAndOffsets) {
    Start();
    Reshape(kTurned);

    // 5 along the turned path, plus the world offset.
    ExpectNear(gem->transform().position(), vec3(5 / std::sqrt(2.f), 0, 5 / std::sqrt(2.f)) + vec3(1, 0.5f, 0));
    // The gem turns with the path, but its offset does not: it stays 1 along world x, which puts
    // the gem at (4.54, 0.5, 3.54).
    ExpectNear(gem->transform().forward(), glm::normalize(vec3(1, 0, 1)));
    ExpectNear(gem->transform().up(), {0, 1, 0});
    EXPECT_NEAR(placer->distance, 5, 1e-3);
}

TEST_F(PlacerTest, AttachesOnceThoughBothSetUpAndEnablingAttach) {
    Start();
    // A second listener would place the object twice for each change and could outlive a single
    // detach.
    EXPECT_EQ(track->pathUpdated.listenerCount(), 1u);
}

// One row of the lock table. The path is held by pointer, which stays good because the rows point
// at the constants above.
struct LockCase {
    const char* name;
    const std::vector<vec3>* reshape;
    bool lockX, lockY, lockZ, useRoation;
    vec3 forward;  // the object's forward after the reshape (it starts facing +z, upright)
};

// Found by GoogleTest through argument lookup, so a failing case is reported by its name instead
// of as raw bytes.
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class PlacerLockTest : public PlacerTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(PlacerLockTest, TheLockedAnglesStayWhileTheObjectMoves) {
    const LockCase& c = GetParam();
    // The flags are set before the start, so set-up and the reshape both run under them.
    placer->lockX = c.lockX;
    placer->lockY = c.lockY;
    placer->lockZ = c.lockZ;
    placer->useRoation = c.useRoation;
    Start();
    const quat before = gem->transform().rotation();

    Reshape(*c.reshape);

    // The position follows the path whatever the locks.
    const vec3 expected = track->GetPointAtDistance(5, EndOfPathInstruction::Loop) + vec3(1, 0.5f, 0);
    ExpectNear(gem->transform().position(), expected);
    ExpectNear(gem->transform().forward(), glm::normalize(c.forward));
    // With rotation off the object's rotation must not be written at all, hence exact equality
    // here where the other checks allow a tolerance.
    if (!c.useRoation) {
        const quat after = gem->transform().rotation();
        EXPECT_EQ(after.w, before.w);
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
        EXPECT_EQ(after.z, before.z);
    }
}

// The turn changes only the angle about y and the climb only the one about x. So lockY holds the
// gem at +z on the turn but not on the climb, and lockX does the reverse.
INSTANTIATE_TEST_SUITE_P(
    Table, PlacerLockTest,
    ::testing::Values(LockCase{"turnFree", &kTurned, false, false, false, true, {1, 0, 1}},
                      LockCase{"turnLockY", &kTurned, false, true, false, true, {0, 0, 1}},
                      LockCase{"turnLockX", &kTurned, true, false, false, true, {1, 0, 1}},
                      LockCase{"climbFree", &kClimbing, false, false, false, true, {0, 1, 1}},
                      LockCase{"climbLockX", &kClimbing, true, false, false, true, {0, 0, 1}},
                      LockCase{"climbLockY", &kClimbing, false, true, false, true, {0, 1, 1}},
                      LockCase{"turnNoRotation", &kTurned, false, false, false, false, {0, 0, 1}},
                      LockCase{"climbNoRotation", &kClimbing, false, false, false, false, {0, 0, 1}}),
    [](const ::testing::TestParamInfo<LockCase>& p) { return std::string(p.param.name); });

TEST_F(PlacerTest, ReplacingIsNotTakenForTheAuthorMovingTheObject) {
    Start();
    Reshape(kTurned);
    const vec3 placed = gem->transform().position();
    // Placing the gem moves its transform, so the change flag must be cleared afterwards. Left
    // set, the next frame would measure the gem at (4.54, 0.5, 3.54) anew, and its nearest point
    // is 8.07 / sqrt(2) = 5.71 along: the distance would drift from 5 with each reshape.
    EXPECT_FALSE(gem->transform().hasChanged);
    const int before = Measurements(engine);

    engine.Frame(kFrame);
    engine.Frame(kFrame);

    EXPECT_EQ(Measurements(engine), before);
    EXPECT_NEAR(placer->distance, 5, 1e-3);
    ExpectNear(placer->positionOffset, {1, 0.5f, 0});
    ExpectNear(gem->transform().position(), placed);
}

TEST_F(PlacerTest, EachFrameInWhichTheObjectMovedMeasuresOnce) {
    Start();
    const int before = Measurements(engine);

    // The nearest point on the straight path is (0, 0, 8), which gives distance 8 and offset (-2,
    // 0, 0).
    gem->transform().SetPosition({-2, 0, 8});
    gem->transform().SetEulerAngles({0, 30, 0});  // two changes in one frame
    engine.Frame(kFrame);
    EXPECT_EQ(Measurements(engine), before + 1);
    EXPECT_TRUE(engine.log().ContainsWarning("Change in position!(0.00, 0.00, 8.00)"));
    EXPECT_NEAR(placer->distance, 8, 1e-3);
    ExpectNear(placer->positionOffset, {-2, 0, 0});

    engine.Frame(kFrame);  // still
    EXPECT_EQ(Measurements(engine), before + 1);

    gem->transform().SetPosition({-2, 0, 9});
    engine.Frame(kFrame);
    EXPECT_EQ(Measurements(engine), before + 2);

    // The new attachment is the one a reshape keeps.
    Reshape(kTurned);
    // 9 along the turned path is (6.36, 0, 6.36), so the gem lands at (4.36, 0, 6.36). The first
    // attachment, 5 along with offset (1, 0.5, 0), would put it elsewhere.
    ExpectNear(gem->transform().position(), track->GetPointAtDistance(9) + vec3(-2, 0, 0));
}

TEST_F(PlacerTest, APathShorterThanTheDistanceCountsAgainFromItsStart) {
    gem->transform().SetPosition({1, 0.5f, 15});
    Start();
    ASSERT_NEAR(placer->distance, 15, 1e-3);

    Reshape({{0, 0, 0}, {0, 0, 10}});  // 10 long: 15 maps to 5

    ExpectNear(gem->transform().position(), {1, 0.5f, 5});
    EXPECT_NEAR(placer->distance, 15, 1e-3);  // kept: lengthening the path again brings it back
    // Only the lookup wraps 15 to 5. Had the wrapped value been stored, the gem would stay at z =
    // 5 on the longer path.
    Reshape(kStraight);
    ExpectNear(gem->transform().position(), {1, 0.5f, 15});
}

TEST_F(PlacerTest, APathChangeNoticedByThePathItselfIsFollowedTheNextFrame) {
    Start();
    track->points = kTurned;  // no announcement
    // A single frame has to cover both steps: the path notices its new points, and the placer
    // moves the gem.
    engine.Frame(kFrame);
    ExpectNear(gem->transform().position(), track->GetPointAtDistance(5) + vec3(1, 0.5f, 0));

    // Moving the path object moves the path, and the object with it.
    track->transform().SetPosition({0, 3, 0});
    engine.Frame(kFrame);
    ExpectNear(gem->transform().position(), track->GetPointAtDistance(5) + vec3(1, 0.5f, 0));
    // The check above compares the gem with the path, so it would also hold if neither had moved.
    // This one fixes the height: 3 from the path object plus the offset's 0.5.
    EXPECT_NEAR(gem->transform().position().y, 3.5f, 1e-3);
}

TEST_F(PlacerTest, ADisabledPlacerLetsGoAndMeasuresAgainWhenEnabled) {
    Start();
    placer->SetEnabled(false);
    EXPECT_EQ(track->pathUpdated.listenerCount(), 0u);
    Reshape(kTurned);
    ExpectNear(gem->transform().position(), {1, 0.5f, 5});

    const int before = Measurements(engine);
    // Enabling measures at once, with no frame needed. From (1, 0.5, 5) the nearest point of the
    // turned path is (3, 0, 3), so the distance becomes 4.24 and the offset (-2, 0.5, 2); the
    // straight path then carries the gem to (-2, 0.5, 4.24 + 2).
    placer->SetEnabled(true);
    EXPECT_EQ(Measurements(engine), before + 1);
    Reshape(kStraight);
    // Measured against the turned path where it was left, then carried along.
    ExpectNear(gem->transform().position(), track->GetPointAtDistance(placer->distance) + placer->positionOffset);
    EXPECT_EQ(track->pathUpdated.listenerCount(), 1u);
}

TEST_F(PlacerTest, AGonePathIsLeftAlone) {
    Start();
    // The placer's path reads as empty once its object is destroyed, while the fixture's own track
    // pointer must not be used from here on.
    engine.DestroyImmediate(&track->object());
    // A move that would normally be measured, giving distance 3. The value staying at 5 shows that
    // no measurement ran without a path.
    gem->transform().SetPosition({3, 0, 3});
    engine.Frame(kFrame);
    EXPECT_FALSE(placer->path);
    EXPECT_NEAR(placer->distance, 5, 1e-3);  // the last measurement stands
}

// The same scene played instead of edited.
class PlacerPlayTest : public PlacerTest {
protected:
    PlacerPlayTest() : PlacerTest(false) {}
};

TEST_F(PlacerPlayTest, DuringPlayMovingThePathOrTheObjectChangesNothing) {
    // These saved values differ on purpose from what a measurement would give, 5 and (1, 0.5, 0),
    // so an overwrite during play would show.
    placer->path = track;
    placer->distance = 3;  // as saved with the level
    placer->positionOffset = {7, 0, 0};
    Start();
    EXPECT_EQ(track->pathUpdated.listenerCount(), 0u);

    // Both ways a path can change are tried, the announced one and the one the path notices by
    // itself in a frame.
    Reshape(kTurned);
    track->points = kClimbing;  // noticed by the path on the next frame
    engine.Frame(kFrame);
    ExpectNear(gem->transform().position(), {1, 0.5f, 5});
    EXPECT_EQ(gem->transform().rotation(), quat(1, 0, 0, 0));

    gem->transform().SetPosition({4, 0, 12});
    engine.Frame(kFrame);
    EXPECT_EQ(placer->distance, 3);
    EXPECT_EQ(placer->positionOffset, vec3(7, 0, 0));
    ExpectNear(gem->transform().position(), {4, 0, 12});
    // Compared with 0 and not with an earlier count, so the start of the scene is covered too.
    EXPECT_EQ(Measurements(engine), 0);
}

}  // namespace

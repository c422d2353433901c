// The runner on its track: standing until the start tap, running along the
// path at the form's speed, steering by relative drags inside the sideways
// range, stopping once at the end, and a beaten runner's follow points.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/paths/PathCreator.h"
#include "runner/SubCharater.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

constexpr double kDt = 1.0 / 60;
constexpr float kWidth = 1080;  // the engine's screen width in pixels

class RunnerMovementTest : public SpineFixture {
protected:
    RunnerMovementTest() {
        // Every form animates with the runner's parameters.
        controller = std::make_shared<AnimatorController>();
        using P = AnimatorParameterType;
        controller->parameters = {{"MOVE", P::Bool, 0}, {"POSE", P::Trigger, 0}, {"ATTACK", P::Trigger, 0},
                                  {"DANCE", P::Trigger, 0}, {"DanceFact", P::Float, 0}};
        controller->states.push_back(AnimatorState{"Run", "", AnimationClip{}, 1, true});
        for (auto& character : roster)
            for (auto& entry : character->levelUpCharater) {
                SceneObject& root = entry.objectToSpawn->root();
                auto* animator = root.AddComponent<Animator>();
                animator->controller = controller;
                root.GetComponent<SubCharater>()->animController = animator;
            }
    }

    // The game scene with a straight 100-unit track along +z for the first level's runner,
    // the range [-2, 2], drag speed 1, and an end marker at z = 80 when `withEnd`.
    void Start(bool withEnd = true) {
        Scene& s = engine.NewScene("Game", false);
        BuildGame(s);
        path = s.CreateObject("Track")->AddComponent<PathCreator>();
        path->points = {vec3(0, 0, 0), vec3(0, 0, 50), vec3(0, 0, 100)};
        r = s.Find("Levels/Level0/Runner")->GetComponent<CharaterUpgradeSystem>();
        r->pathCreator = path;
        r->xMin = -2;
        r->xMax = 2;
        r->dragSpeed = 1;
        if (withEnd) {
            SceneObject* end = s.CreateObject("End");
            end->transform().SetPosition(vec3(0, 0, 80));
            r->endPosition = &end->transform();
        }
        head = s.CreateObject("HeadFollow");
        foot = s.CreateObject("FootFollow");
        steady = s.CreateObject("SteadyHeadFollow");
        r->headPosition = &head->transform();
        r->footPosition = &foot->transform();
        r->headPosition_NoWobble = &steady->transform();
        r->reachedEnd.AddListener([this] {
            ++reached;
            poseAtReachedEnd = Moves().GetBool("POSE");
        });
        engine.StartScene(s);
    }

    Transform& Form() { return r->currentCharacter->transform(); }
    Animator& Moves() { return *r->animController; }
    float FormX() { return Form().localPosition().x; }
    void Frame() { engine.Frame(kDt); }
    void Press(float px) {
        engine.input().Press(vec2(px, 500));
        Frame();
    }
    void DragTo(float px) {
        engine.input().Move(vec2(px, 500));
        Frame();
    }
    void Release(float px) {
        engine.input().Release(vec2(px, 500));
        Frame();
    }

    std::shared_ptr<AnimatorController> controller;
    PathCreator* path = nullptr;
    CharaterUpgradeSystem* r = nullptr;
    SceneObject* head = nullptr;
    SceneObject* foot = nullptr;
    SceneObject* steady = nullptr;
    int reached = 0;
    bool poseAtReachedEnd = true;
};

TEST_F(RunnerMovementTest, BeforeTheStartTapTheRunnerStandsAndThePointerHasNoEffect) {
    Start();
    Frame();
    const float standing = r->distanceTravelled;
    const vec3 at = r->transform().position();
    Press(100);
    DragTo(900);
    DragTo(1000);
    Release(1000);
    EXPECT_FLOAT_EQ(r->distanceTravelled, standing);
    EXPECT_EQ(r->transform().position(), at);
    EXPECT_FLOAT_EQ(FormX(), 0);
    EXPECT_FALSE(Moves().GetBool("MOVE"));
    // The pointer is still tracked, so the first running frame does not jump.
    EXPECT_FLOAT_EQ(r->lastPosition.x, 1000);
}

TEST_F(RunnerMovementTest, SteeringFollowsTheDragRelativeToTheScreenWidth) {
    Start();
    gm().GameStart();
    Frame();
    EXPECT_TRUE(Moves().GetBool("MOVE"));

    Press(540);  // the press itself moves nothing
    EXPECT_FLOAT_EQ(FormX(), 0);
    DragTo(540 + kWidth / 4);  // a quarter of the screen: a quarter of the 4-unit range
    EXPECT_FLOAT_EQ(FormX(), 1);
    EXPECT_FLOAT_EQ(r->x, 1);
    DragTo(540 + kWidth / 4);  // held still
    EXPECT_FLOAT_EQ(FormX(), 1);
    Release(540 + kWidth / 4);
    Frame();
    EXPECT_FLOAT_EQ(FormX(), 1);

    // A new press far away starts from where the form is, not from where the finger lands.
    Press(50);
    EXPECT_FLOAT_EQ(FormX(), 1);
    DragTo(50 - kWidth / 8);
    EXPECT_FLOAT_EQ(FormX(), 0.5f);
    // The form stays on the runner's sideways axis; the runner stays on the path.
    EXPECT_NEAR(Form().position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(glm::distance(r->transform().position(), path->GetPointAtDistance(r->distanceTravelled)), 0, 1e-3f);
}

TEST_F(RunnerMovementTest, ADragPastTheEdgeStopsThereAndDraggingBackLeavesItAtOnce) {
    Start();
    gm().GameStart();
    Frame();
    Press(100);
    DragTo(100 + kWidth);  // a whole screen: 4 units, past xMax
    EXPECT_FLOAT_EQ(FormX(), 2);
    EXPECT_FLOAT_EQ(r->prevX, 4);  // the unclamped sum is kept
    DragTo(100 + kWidth * 1.5f);  // further out: still at the edge
    EXPECT_FLOAT_EQ(FormX(), 2);
    DragTo(100 + kWidth * 1.5f - kWidth / 40);  // back by a fortieth: off the edge at once, no dead zone
    EXPECT_FLOAT_EQ(FormX(), 1.9f);
    DragTo(100 + kWidth * 1.5f - kWidth * 1.5f);  // far to the left: the other edge
    EXPECT_FLOAT_EQ(FormX(), -2);
}

TEST_F(RunnerMovementTest, NewLimitsKeepTheSensitivityMeasuredAtTheStart) {
    Start();
    ASSERT_FLOAT_EQ(r->xTotal, 4);
    r->UpdateXlimits(3);
    EXPECT_FLOAT_EQ(r->xMin, -3);
    EXPECT_FLOAT_EQ(r->xMax, 3);
    EXPECT_FLOAT_EQ(r->xTotal, 4);
    gm().GameStart();
    Press(0);
    DragTo(kWidth / 2);  // half the screen covers half of the width measured at the start
    EXPECT_FLOAT_EQ(FormX(), 2);
    DragTo(kWidth);  // the new edge is reachable
    EXPECT_FLOAT_EQ(FormX(), 3);
}

struct SpeedCase {
    bool punching;
    float timeScale;
    float unitsPerSecond;  // path units per real second
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << (c.punching ? "punching" : "running") << " at time scale " << c.timeScale;
}

class RunnerSpeedTest : public RunnerMovementTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(RunnerSpeedTest, TheRunnerAdvancesAtItsFormsSpeedInGameTime) {
    const SpeedCase& c = GetParam();
    Start();
    gm().GameStart();
    Frame();
    r->isPunchTime = c.punching;
    engine.clock().SetTimeScale(c.timeScale);
    const float before = r->distanceTravelled;
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(r->distanceTravelled - before, c.unitsPerSecond, 1e-3f);
    EXPECT_NEAR(r->transform().position().z, r->distanceTravelled, 0.05f);
}

// The form's speeds are 5 running and 2 punching.
INSTANTIATE_TEST_SUITE_P(Speeds, RunnerSpeedTest,
                         ::testing::Values(SpeedCase{false, 1, 5}, SpeedCase{true, 1, 2}, SpeedCase{false, 0.5f, 2.5f},
                                           SpeedCase{true, 0.25f, 0.5f}));

TEST_F(RunnerMovementTest, ReachingExactlyTheEndStopsOnceAndPosesAfterTheEndIsRaised) {
    Start();
    gm().GameStart();
    Frame();
    Press(540);
    DragTo(540 + kWidth / 4);  // the form is off the middle at x = 1
    ASSERT_FLOAT_EQ(FormX(), 1);
    // The end lies exactly two steps ahead, computed as the runner computes its steps.
    const float step = r->movementSpeed * static_cast<float>(kDt);
    r->endPositionDistance = (r->distanceTravelled + step) + step;

    DragTo(540 + kWidth / 4);
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(r->isGameStart);
    DragTo(540 + kWidth / 4);
    ASSERT_FLOAT_EQ(r->distanceTravelled, r->endPositionDistance);
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(poseAtReachedEnd) << "POSE comes after reachedEnd";
    EXPECT_TRUE(Moves().GetBool("POSE"));
    EXPECT_FALSE(Moves().GetBool("MOVE"));
    EXPECT_FALSE(r->isGameStart);

    // Stopped: no more running, no more steering, and the form slides back to the middle in 0.5 s.
    const float stoppedAt = r->distanceTravelled;
    DragTo(100);
    EXPECT_GT(FormX(), 0);
    EXPECT_LT(FormX(), 1);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(FormX(), 0);
    EXPECT_EQ(reached, 1);
    EXPECT_FLOAT_EQ(r->distanceTravelled, stoppedAt);
}

TEST_F(RunnerMovementTest, WithoutAnEndMarkerTheRunEndsAtThePathsLength) {
    Start(false);
    gm().GameStart();
    r->distanceTravelled = path->length() - 0.1f;  // a step is 5/60 units
    Frame();
    EXPECT_TRUE(r->isGameStart);
    Frame();
    EXPECT_FALSE(r->isGameStart);
    EXPECT_GE(r->distanceTravelled, path->length());
    EXPECT_EQ(reached, 1);
}

TEST_F(RunnerMovementTest, TheFollowPointsTrackTheFormAndABeatenRunnerNoLongerMovesItsLabel) {
    Start();
    gm().GameStart();
    Press(540);
    DragTo(540 + kWidth / 8);  // form at x = 0.5
    // The points follow at the start of each frame, before the runner moves on.
    Transform& headBone = *r->currentheadBone;
    const vec3 headWas = headBone.position();
    const vec3 formWas = Form().position();
    Frame();
    EXPECT_NEAR(glm::distance(head->transform().position(), headWas), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(foot->transform().position(), formWas), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(steady->transform().position(), vec3(formWas.x, headWas.y, formWas.z)), 0, 1e-4f);
    // The canvas, under the runner, was put at the head and went on with the runner, as the head did.
    EXPECT_NEAR(glm::distance(r->currentCanvas->position(), headBone.position()), 0, 1e-4f);
    EXPECT_NEAR(formWas.x, 0.5f, 1e-4f);

    r->TakeDamage();
    const float beatenAt = r->distanceTravelled;
    const vec3 canvasAt = r->currentCanvas->position();
    headBone.SetPosition(headBone.position() + vec3(0, -1.5f, 0.5f));  // the body falls
    DragTo(1000);
    EXPECT_NEAR(glm::distance(head->transform().position(), headBone.position()), 0, 1e-4f);
    EXPECT_NEAR(steady->transform().position().y, headBone.position().y, 1e-4f);
    EXPECT_EQ(r->currentCanvas->position(), canvasAt);
    EXPECT_FALSE(r->currentCanvas->object().activeSelf());
    EXPECT_FLOAT_EQ(r->distanceTravelled, beatenAt);
    EXPECT_FLOAT_EQ(FormX(), 0.5f);
}

}  // namespace

// Physics on Bullet: bodies, colliders, contact-begin delivery, forces,
// freezes, kind switches, sphere queries and joints, played through the
// engine's frame (one 0.02 s physics step per 0.02 s frame).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace gr;

namespace {

// Frame length handed to the engine, in seconds. Tests count time in frames, so Steps(50) is one
// second. Expected speeds and distances below are worked out on one frame giving one physics step
// of this length, which the first test checks; another value would upset nearly all the numbers.
constexpr double kStep = 0.02;

// Records every contact its object is told about.
class ContactLog : public Component {
    GR_COMPONENT(ContactLog, 0)
public:
    std::vector<Contact> collisions;
    std::vector<Contact> triggers;
    // It runs inside the engine's contact delivery, so a test can destroy or deactivate objects
    // while other contacts of the same step are still waiting. Recording comes first, so the count
    // includes the contact that set it off.
    std::function<void(const Contact&)> onContact;  // runs after recording
    void OnCollision(const Contact& c) override {
        collisions.push_back(c);
        if (onContact) onContact(c);
    }
    void OnTrigger(const Contact& c) override {
        triggers.push_back(c);
        if (onContact) onContact(c);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;

    void SetUp() override { engine.NewScene("physics"); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
    PhysicsWorld& world() { return PhysicsWorld::Of(engine); }

    SceneObject* Object(const char* name, vec3 position) {
        SceneObject* o = engine.CreateObject(name);
        o->transform().SetPosition(position);
        return o;
    }
    // A collider without a Rigidbody on its object acts as a static one, so a test that wants a
    // wall or a gate calls this and leaves out Body.
    BoxCollider* Box(SceneObject* o, vec3 size, bool trigger = false) {
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    SphereCollider* Ball(SceneObject* o, float radius, bool trigger = false) {
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        return s;
    }
    // Kinematic has no default, so each test states whether code or the simulation moves the
    // object. Gravity is on unless switched off; tests that measure sideways speeds switch it off
    // to keep the fall out of the result.
    Rigidbody* Body(SceneObject* o, bool kinematic, bool gravity = true) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        return rb;
    }
    ContactLog* Listen(SceneObject* o) { return o->AddComponent<ContactLog>(); }
    // Moves an object by its transform, one step per frame.
    void Sweep(SceneObject* o, vec3 delta, int frames) {
        for (int i = 0; i < frames; ++i) {
            o->transform().SetPosition(o->transform().position() + delta);
            engine.Frame(kStep);
        }
    }
};

TEST_F(PhysicsTest, OneFramePerStepAtTheEnginesPhysicsRate) {
    world();
    long before = world().stepCount();
    Steps(10);
    // A difference is compared, so steps taken before the ten frames don't matter.
    EXPECT_EQ(world().stepCount() - before, 10);
}

// The ground's top face is at y 0.5 and the ball's radius is 0.5, so the centre should come to
// rest at 1.0. The fall of 2 units takes about 0.64 s, or 32 frames; the ball then lies in contact
// for over a hundred more, and that must not add a second report.
TEST_F(PhysicsTest, AFallingSphereLandsOnAStaticBoxAndBothSidesHearOneBegin) {
    SceneObject* ground = Object("Ground", vec3(0, 0, 0));
    BoxCollider* groundBox = Box(ground, vec3(10, 1, 10));
    ContactLog* groundLog = Listen(ground);
    SceneObject* ball = Object("Ball", vec3(0, 3, 0));
    SphereCollider* sphere = Ball(ball, 0.5f);
    Rigidbody* rb = Body(ball, false);
    ContactLog* ballLog = Listen(ball);
    // A second log on the same ball, so the two differ in nothing but being enabled. Its empty
    // list shows that the switch works per component, not per object.
    ContactLog* switchedOff = Listen(ball);
    switchedOff->SetEnabled(false);

    Steps(150);  // three seconds: it lands and comes to rest

    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);  // resting on the top face at y 0.5
    ASSERT_EQ(ballLog->collisions.size(), 1u);
    ASSERT_EQ(groundLog->collisions.size(), 1u);
    EXPECT_TRUE(ballLog->triggers.empty());
    EXPECT_TRUE(switchedOff->collisions.empty());  // disabled components hear nothing
    const Contact& b = ballLog->collisions[0];
    EXPECT_EQ(b.other, ground);
    EXPECT_EQ(b.otherCollider, groundBox);
    // The ground has no Rigidbody, so there is no body to name, while the ground's own contact
    // below names the ball's.
    EXPECT_EQ(b.otherBody, nullptr);
    EXPECT_EQ(b.thisCollider, sphere);
    EXPECT_GT(b.normal.y, 0.9f);  // from the ground towards the ball
    const Contact& g = groundLog->collisions[0];
    EXPECT_EQ(g.other, ball);
    EXPECT_EQ(g.otherBody, rb);
    EXPECT_EQ(g.thisCollider, groundBox);
    // Each side gets the contact from its own point of view: the normal points towards the
    // listener, so the two are opposite. The point is in world space, on the ground's top face.
    EXPECT_LT(g.normal.y, -0.9f);
    EXPECT_NEAR(g.point.y, 0.5f, 0.05f);
}

// Which kinds of pair report: A sweeps through B along x.
struct PairCase {
    const char* name;
    // Static stands for a collider with no Rigidbody at all; the other two are given a body that
    // is kinematic or not.
    enum Kind { Static, Kinematic, Dynamic } a, b;
    bool aTrigger, bTrigger;
    // Holds for both sides alike: A and B must each hear exactly one report of this kind and none
    // of the other, or nothing at all for None.
    enum Outcome { None, Collision, Trigger } expected;
};

class PairKinds : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// Both boxes have size 1, so they first touch when A's centre is at x -1. A starts at -3 and has 6
// units to go, enough to pass right through to 3 if nothing stops it.
TEST_P(PairKinds, ReportOnlyWhatTheGameNeeds) {
    const PairCase& p = GetParam();
    SceneObject* b = Object("B", vec3(0, 0, 0));
    Box(b, vec3(1), p.bTrigger);
    if (p.b != PairCase::Static) Body(b, p.b == PairCase::Kinematic, false);
    ContactLog* bLog = Listen(b);
    SceneObject* a = Object("A", vec3(-3, 0, 0));
    Box(a, vec3(1), p.aTrigger);
    // Gravity is off so that a dynamic A stays on the x axis and meets B. The pointer stays null
    // for a static A, which is fine because it is used in the Dynamic branch alone.
    Rigidbody* aBody = p.a != PairCase::Static ? Body(a, p.a == PairCase::Kinematic, false) : nullptr;
    ContactLog* aLog = Listen(a);

    // A dynamic body is driven by its velocity rather than by its transform: 5 units a second over
    // 60 frames of 0.02 s is 6 units, the same way that the sweep covers with 60 times 0.1.
    if (p.a == PairCase::Dynamic) {
        Steps(1);
        aBody->SetVelocity(vec3(5, 0, 0));
        Steps(60);
    } else {
        Sweep(a, vec3(0.1f, 0, 0), 60);
    }

    size_t expectCollisions = p.expected == PairCase::Collision ? 1 : 0;
    size_t expectTriggers = p.expected == PairCase::Trigger ? 1 : 0;
    EXPECT_EQ(aLog->collisions.size(), expectCollisions);
    EXPECT_EQ(bLog->collisions.size(), expectCollisions);
    EXPECT_EQ(aLog->triggers.size(), expectTriggers);
    EXPECT_EQ(bLog->triggers.size(), expectTriggers);
}

// A trigger on either side turns the report into a trigger report. With no Rigidbody on either
// side nothing is reported, even when one of them is moved through the other, as the last two rows
// state.
INSTANTIATE_TEST_SUITE_P(
    Physics, PairKinds,
    ::testing::Values(
        PairCase{"KinematicIntoStatic", PairCase::Kinematic, PairCase::Static, false, false, PairCase::Collision},
        PairCase{"KinematicIntoStaticTrigger", PairCase::Kinematic, PairCase::Static, false, true, PairCase::Trigger},
        PairCase{"KinematicIntoKinematic", PairCase::Kinematic, PairCase::Kinematic, false, false,
                 PairCase::Collision},
        PairCase{"KinematicTriggerIntoStatic", PairCase::Kinematic, PairCase::Static, true, false, PairCase::Trigger},
        PairCase{"DynamicIntoStaticTrigger", PairCase::Dynamic, PairCase::Static, false, true, PairCase::Trigger},
        PairCase{"DynamicIntoKinematic", PairCase::Dynamic, PairCase::Kinematic, false, false, PairCase::Collision},
        PairCase{"StaticMovedIntoStatic", PairCase::Static, PairCase::Static, false, false, PairCase::None},
        PairCase{"StaticMovedIntoStaticTrigger", PairCase::Static, PairCase::Static, false, true, PairCase::None}),
    [](const ::testing::TestParamInfo<PairCase>& p) { return std::string(p.param.name); });

// The gate spans -1 to 1 and the mover is 0.25 to each side, so they overlap while the mover's
// centre is between -1.25 and 1.25. The path goes from -3 to 0, rests, goes on to 3 and returns to
// 0: two entries, with a full separation between them.
TEST_F(PhysicsTest, AKinematicBoxThroughAStaticTriggerReportsOncePerEntry) {
    SceneObject* gate = Object("Gate", vec3(0, 0, 0));
    Box(gate, vec3(2), true);
    ContactLog* gateLog = Listen(gate);
    SceneObject* mover = Object("Mover", vec3(-3, 0, 0));
    Box(mover, vec3(0.5f));
    Body(mover, true);
    ContactLog* moverLog = Listen(mover);

    Sweep(mover, vec3(0.1f, 0, 0), 30);  // to the middle of the gate
    EXPECT_EQ(gateLog->triggers.size(), 1u);
    Steps(40);  // stays inside
    EXPECT_EQ(gateLog->triggers.size(), 1u);
    EXPECT_EQ(moverLog->triggers.size(), 1u);
    Sweep(mover, vec3(0.1f, 0, 0), 30);  // out on the far side
    EXPECT_EQ(gateLog->triggers.size(), 1u);
    Sweep(mover, vec3(-0.1f, 0, 0), 30);  // and back in
    EXPECT_EQ(gateLog->triggers.size(), 2u);
    EXPECT_EQ(moverLog->triggers.size(), 2u);
    EXPECT_TRUE(gateLog->collisions.empty());
    ASSERT_FALSE(gateLog->triggers.empty());
    EXPECT_EQ(gateLog->triggers.back().other, mover);
}

TEST_F(PhysicsTest, AKinematicBodyCarriedByItsParentSweepsAStaticWall) {
    // The showdown carries the boss by parenting its kinematic bone to a holder.
    SceneObject* wall = Object("Wall", vec3(5, 0, 0));
    Box(wall, vec3(1, 4, 4));
    ContactLog* wallLog = Listen(wall);
    SceneObject* holder = Object("Holder", vec3(0, 0, 0));
    // The bone is a child of the holder and is never moved itself. Its world position changes
    // through the parent alone, and the physics side has to notice that as a move of the kinematic
    // body.
    SceneObject* bone = engine.CreateObject("Bone", &holder->transform());
    Ball(bone, 0.5f);
    Body(bone, true, false);

    Sweep(holder, vec3(0.2f, 0, 0), 40);

    // 40 frames of 0.2 carry the bone to x 8. The wall spans 4.5 to 5.5 and the ball touches it
    // from 4 on, so this also shows that a static wall doesn't stop a kinematic body; it just gets
    // reported.
    EXPECT_NEAR(bone->transform().position().x, 8.0f, 1e-4f);
    ASSERT_EQ(wallLog->collisions.size(), 1u);
    EXPECT_EQ(wallLog->collisions[0].other, bone);
}

TEST_F(PhysicsTest, AContactNamesTheColliderOfABodyThatTouched) {
    SceneObject* gate = Object("Gate", vec3(10, 0, 0));
    BoxCollider* gateBox = Box(gate, vec3(2), true);
    ContactLog* gateLog = Listen(gate);
    SceneObject* mover = Object("Mover", vec3(0, 0, 0));
    BoxCollider* left = Box(mover, vec3(1));
    // Centres are offsets in the object's own space, so one body carries two shapes 6 units apart.
    // After a move of 7 the ball is at 10, inside the gate's 9 to 11, while the box is at 4 and
    // ends at 4.5.
    left->center = vec3(-3, 0, 0);
    SphereCollider* right = Ball(mover, 0.5f);
    right->center = vec3(3, 0, 0);
    Body(mover, true);
    ContactLog* moverLog = Listen(mover);

    Sweep(mover, vec3(0.1f, 0, 0), 70);  // the right ball reaches the gate's middle; the left box stays out

    ASSERT_EQ(gateLog->triggers.size(), 1u);
    EXPECT_EQ(gateLog->triggers[0].otherCollider, right);
    ASSERT_EQ(moverLog->triggers.size(), 1u);
    EXPECT_EQ(moverLog->triggers[0].thisCollider, right);
    EXPECT_EQ(moverLog->triggers[0].otherCollider, gateBox);
}

// Freezes: a body pushed along and around every axis keeps the frozen ones.
struct FreezeCase {
    const char* name;
    RigidbodyConstraints constraints;
    // True where the axis is free. A free axis must really have moved, so a body that is stuck
    // altogether fails as surely as a freeze that leaks.
    bool xMoves, yMoves, zMoves;
};

class Freezes : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Freezes, FrozenPositionAxesStayPutUnderForceAndGravity) {
    const FreezeCase& p = GetParam();
    SceneObject* o = Object("Body", vec3(1, 2, 3));
    Ball(o, 0.5f);
    Rigidbody* rb = Body(o, false);
    rb->constraints = p.constraints;
    for (int i = 0; i < 20; ++i) {
        // A force acts for one step, so it is given again before each of the 20 steps. It has no y
        // part: gravity is what pulls on that axis.
        rb->AddForce(vec3(50, 0, -50));
        Steps(1);
    }
    vec3 at = o->transform().position();
    // The comparison is exact on purpose. A frozen axis must hold the very number it started with,
    // so even a tiny drift counts as movement.
    EXPECT_EQ(at.x != 1.f, p.xMoves) << at.x;
    EXPECT_EQ(at.y != 2.f, p.yMoves) << at.y;
    EXPECT_EQ(at.z != 3.f, p.zMoves) << at.z;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Freezes,
    ::testing::Values(FreezeCase{"None", RigidbodyConstraints::None, true, true, true},
                      FreezeCase{"PositionX", RigidbodyConstraints::FreezePositionX, false, true, true},
                      FreezeCase{"PositionY", RigidbodyConstraints::FreezePositionY, true, false, true},
                      FreezeCase{"PositionXZ",
                                 RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ, false,
                                 true, false},
                      FreezeCase{"All", RigidbodyConstraints::FreezeAll, false, false, false}),
    [](const ::testing::TestParamInfo<FreezeCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, AFrozenRotationSurvivesLandingOnAnEdge) {
    // A tilted box that lands on its edge topples flat, unless its rotation is frozen.
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        // Each pass needs its own scene; otherwise the second box would drop onto what the first
        // pass left behind.
        engine.NewScene("physics");
        SceneObject* ground = Object("Ground", vec3(0, -0.5f, 0));
        Box(ground, vec3(20, 1, 20));
        SceneObject* o = Object("Box", vec3(0, 2, 0));
        quat tilt = glm::angleAxis(glm::radians(30.f), vec3(0, 0, 1));
        o->transform().SetRotation(tilt);
        Box(o, vec3(1));
        Rigidbody* rb = Body(o, false);
        if (frozen) rb->constraints = RigidbodyConstraints::FreezeRotation;
        Steps(150);
        // Taking the starting tilt out leaves the turn made since then. The vector part of a unit
        // quaternion has the length of the sine of half the turn, whatever the axis, so no axis
        // needs to be known here.
        quat turn = o->transform().rotation() * glm::inverse(tilt);
        float halfSine = glm::length(vec3(turn.x, turn.y, turn.z));  // sin of half the angle turned
        if (frozen) {
            EXPECT_LT(halfSine, 1e-4f);
        } else {
            // Half an angle of 5 degrees means a turn of at least 10. Toppling flat from a tilt of
            // 30 degrees takes a turn of 30 or 60, whose half sines, about 0.26 and 0.5, are well
            // above the limit of 0.087.
            EXPECT_GT(halfSine, std::sin(glm::radians(5.f)));
        }
    }
}

// A push of F in each mode, on a body of mass 2 without gravity, over one step.
struct ModeCase {
    const char* name;
    ForceMode mode;
    float expected;  // velocity gained from F = 10 along x
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

// Gravity is off and the ball touches nothing, so the push is the one thing that can change the
// velocity. The later steps show that it isn't applied again.
TEST_P(ForceModes, APushActsInTheNextStepOnly) {
    const ModeCase& p = GetParam();
    SceneObject* o = Object("Body", vec3(0));
    Ball(o, 0.5f);
    Rigidbody* rb = Body(o, false, false);
    rb->mass = 2;
    Steps(1);
    rb->AddForce(vec3(10, 0, 0), p.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, p.expected, 1e-5f);
    Steps(3);  // nothing more is added
    EXPECT_NEAR(rb->velocity().x, p.expected, 1e-5f);
    // The factor is 4 because the step that takes the push already moves the body at the new
    // speed, followed by three more. For Force that is 0.1 times 4 times 0.02, or 0.008 units.
    EXPECT_NEAR(o->transform().position().x, p.expected * 4 * kStep, 1e-4f);
}

// Force and Acceleration are spread over the step, so they are multiplied by 0.02; Force and
// Impulse are divided by the mass of 2. A push of 10 thus gives 0.1, 0.2, 5 and 10, four results
// that can't be mistaken for each other.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ModeCase{"Force", ForceMode::Force, 10 * 0.02f / 2},
                                           ModeCase{"Acceleration", ForceMode::Acceleration, 10 * 0.02f},
                                           ModeCase{"Impulse", ForceMode::Impulse, 10.f / 2},
                                           ModeCase{"VelocityChange", ForceMode::VelocityChange, 10.f}),
                         [](const ::testing::TestParamInfo<ModeCase>& p) { return std::string(p.param.name); });

// Forces, velocity changes and a velocity set outright are all tried on a body that code is meant
// to move. None may shift it, and none may be left standing in the reported velocity.
TEST_F(PhysicsTest, PushesOnAKinematicBodyDoNothing) {
    SceneObject* o = Object("Body", vec3(0));
    Ball(o, 0.5f);
    Rigidbody* rb = Body(o, true);
    Steps(1);
    rb->AddForce(vec3(1000, 0, 0));
    rb->AddForce(vec3(0, 0, 1000), ForceMode::VelocityChange);
    rb->SetVelocity(vec3(5, 5, 5));
    Steps(5);
    EXPECT_EQ(o->transform().position(), vec3(0));
    EXPECT_EQ(rb->velocity(), vec3(0));
}

// Explosion strength falls off linearly to zero at the radius (500 here).
struct BlastCase {
    float distance;
    // Equals 1 - distance / 500, and 0 beyond the radius: 2 gives 0.996, 250 gives 0.5, and 600
    // gives 0 rather than a negative pull.
    float share;  // of the full force
};

class Explosions : public PhysicsTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(Explosions, StrengthFallsOffLinearlyToTheRadius) {
    const BlastCase& p = GetParam();
    vec3 centre(0, 5, 0);
    vec3 away = glm::normalize(vec3(1, 0, 1));
    SceneObject* blasted = Object("Blasted", centre + away * p.distance);
    Ball(blasted, 0.5f);
    Rigidbody* rb = Body(blasted, false, false);
    // A reference body with the same shape and the same default mass gets the full force as a
    // plain push. Comparing the two gains cancels mass and step length, leaving the share. At x
    // 2000 it is far outside the blast.
    SceneObject* pushed = Object("Pushed", vec3(2000, 0, 0));
    Ball(pushed, 0.5f);
    Rigidbody* full = Body(pushed, false, false);
    Steps(1);

    rb->AddExplosionForce(500, centre, 500);
    full->AddForce(away * 500.f);
    Steps(1);

    float fullGain = glm::length(full->velocity());
    // The next line divides by this gain, so the test has to stop here if the reference body never
    // moved.
    ASSERT_GT(fullGain, 0);
    EXPECT_NEAR(glm::length(rb->velocity()) / fullGain, p.share, 1e-4f);
    // Beyond the radius the velocity is zero and has no direction; normalising it would divide by
    // zero.
    if (p.share > 0) {
        EXPECT_GT(glm::dot(glm::normalize(rb->velocity()), away), 0.9999f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, Explosions,
                         ::testing::Values(BlastCase{2, 0.996f}, BlastCase{250, 0.5f}, BlastCase{499, 0.002f},
                                           BlastCase{600, 0}));

TEST_F(PhysicsTest, AnExplosionWithAnUpwardsModifierLifts) {
    SceneObject* o = Object("Piece", vec3(2, 0, 0));
    Ball(o, 0.5f);
    Rigidbody* rb = Body(o, false, false);
    Steps(1);
    // The arguments are force, centre, radius and upwards modifier. The modifier of 2 lowers the
    // point the push comes from by 2 units, so the direction to the body at (2, 0, 0) becomes (2,
    // 2, 0).
    rb->AddExplosionForce(100, vec3(0), 10, 2);
    Steps(1);
    vec3 v = rb->velocity();
    EXPECT_GT(v.x, 0);
    EXPECT_NEAR(v.y, v.x, 1e-5f);  // aimed from (0, -2, 0): 45 degrees up
}

// The query sphere reaches out to 1.2. B and D begin at distance 1.0, on layer 3, so they are
// found; Far begins at 9.5. Off also begins at 1.0 and is on layer 3, so being disabled is the one
// thing that keeps it out.
TEST_F(PhysicsTest, OverlapSphereHonoursTheLayerMaskAndSkipsDisabledColliders) {
    SceneObject* a = Object("A", vec3(0, 0, 0));
    BoxCollider* aBox = Box(a, vec3(1));
    SceneObject* b = Object("B", vec3(1.5f, 0, 0));
    b->SetLayer(3);
    BoxCollider* bTrigger = Box(b, vec3(1), true);
    SceneObject* far = Object("Far", vec3(10, 0, 0));
    far->SetLayer(3);
    Box(far, vec3(1));
    SceneObject* d = Object("D", vec3(0, 1.5f, 0));
    d->SetLayer(3);
    SphereCollider* dBall = Ball(d, 0.5f);
    Body(d, false, false);
    SceneObject* off = Object("Off", vec3(-1.5f, 0, 0));
    off->SetLayer(3);
    Box(off, vec3(1))->SetEnabled(false);
    Steps(1);

    // The order of the query's results isn't part of what is tested, so both sides are sorted by
    // pointer before they are compared.
    auto sorted = [](std::vector<Collider*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // The mask has one bit for each layer, so 1u << 3 lets layer 3 through and ~0u lets all
    // through. B shows that triggers are found too, and D that colliders on a dynamic body are.
    EXPECT_EQ(sorted(world().OverlapSphere(vec3(0), 1.2f, 1u << 3)), sorted({bTrigger, dBall}));
    EXPECT_EQ(sorted(world().OverlapSphere(vec3(0), 1.2f, ~0u)), sorted({aBox, bTrigger, dBall}));
    EXPECT_TRUE(world().OverlapSphere(vec3(0), 1.2f, 1u << 5).empty());
    // This small sphere lies wholly inside A, which isn't on layer 3, so the mask must still keep
    // it out.
    EXPECT_TRUE(world().OverlapSphere(vec3(0), 0.2f, 1u << 3).empty());
    // A negative radius gives an empty result, not an error.
    EXPECT_TRUE(world().OverlapSphere(vec3(0), -1, ~0u).empty());
}

// The two boxes sit at x 15 and 25 on one body. Each query must name the box it touched, not the
// body's first collider or both.
TEST_F(PhysicsTest, OverlapSphereNamesEachColliderOfABody) {
    SceneObject* o = Object("Body", vec3(20, 0, 0));
    BoxCollider* left = Box(o, vec3(1));
    left->center = vec3(-5, 0, 0);
    BoxCollider* right = Box(o, vec3(1));
    right->center = vec3(5, 0, 0);
    Body(o, false, false);
    Steps(1);
    EXPECT_EQ(world().OverlapSphere(vec3(25, 0, 0), 1, ~0u), std::vector<Collider*>{right});
    EXPECT_EQ(world().OverlapSphere(vec3(15, 0, 0), 1, ~0u), std::vector<Collider*>{left});
}

// Switching a collider off, or its object, takes it out of every pair.
struct OffCase {
    const char* name;
    // Both functions get the object and its collider, so a case can switch either one and the test
    // body stays the same. The second must undo the first.
    std::function<void(SceneObject*, Collider*)> off, on;
};

class SwitchedOff : public PhysicsTest, public ::testing::WithParamInterface<OffCase> {};

TEST_P(SwitchedOff, AColliderThatIsOffReportsNothingUntilBackOn) {
    const OffCase& p = GetParam();
    SceneObject* gate = Object("Gate", vec3(0, 0, 0));
    Collider* gateBox = Box(gate, vec3(2), true);
    ContactLog* gateLog = Listen(gate);
    SceneObject* mover = Object("Mover", vec3(-3, 0, 0));
    Box(mover, vec3(0.5f));
    Body(mover, true);
    ContactLog* moverLog = Listen(mover);

    p.off(gate, gateBox);
    Sweep(mover, vec3(0.1f, 0, 0), 30);
    EXPECT_TRUE(moverLog->triggers.empty());
    EXPECT_TRUE(gateLog->triggers.empty());
    // The mover is already at the gate's middle and stands still from here on. Coming back into
    // the world counts as a new contact, so the next step has to report it without any movement.
    p.on(gate, gateBox);
    Steps(1);
    EXPECT_EQ(moverLog->triggers.size(), 1u);  // inside it when it comes back
}

INSTANTIATE_TEST_SUITE_P(
    Physics, SwitchedOff,
    ::testing::Values(OffCase{"Disabled", [](SceneObject*, Collider* c) { c->SetEnabled(false); },
                              [](SceneObject*, Collider* c) { c->SetEnabled(true); }},
                      OffCase{"ObjectInactive", [](SceneObject* o, Collider*) { o->SetActive(false); },
                              [](SceneObject* o, Collider*) { o->SetActive(true); }}),
    [](const ::testing::TestParamInfo<OffCase>& p) { return std::string(p.param.name); });

class ContactDestruction : public PhysicsTest {
protected:
    // A Ref turns false once its object is destroyed, so the balls can be asked about after the
    // fact. The raw log pointers below give no such sign and must not be followed once their ball
    // may be gone.
    std::vector<Ref<SceneObject>> balls;
    std::vector<ContactLog*> ballLogs;
    // Six balls that land on the ground in the same step.
    void DropBalls(int from, int to) {
        for (int i = from; i < to; ++i) {
            SceneObject* ball = Object("Ball", vec3(float(i) * 2 - 6, 2, 0));
            Ball(ball, 0.5f);
            Body(ball, false);
            ballLogs.push_back(Listen(ball));
            balls.push_back(Ref<SceneObject>(ball));
        }
    }
    int BallsLeft() const {
        int left = 0;
        for (auto& b : balls) left += b ? 1 : 0;
        return left;
    }
    void DestroyTheOtherSide(ContactLog* log) {
        // Destroys at once, in the middle of delivery, rather than at the end of the frame. That
        // is the hard case: contacts still waiting may name the destroyed object.
        log->onContact = [this](const Contact& c) { engine.DestroyImmediate(c.other); };
    }
};

// All six landings fall in the same step, so the ground's log removes one ball after another while
// the rest are still waiting. Each of them must still be told.
TEST_F(ContactDestruction, TheGroundDestroysEachBallThatLandsOnIt) {
    SceneObject* ground = Object("Ground", vec3(0, 0, 0));
    Box(ground, vec3(40, 1, 40));
    ContactLog* groundLog = Listen(ground);
    DestroyTheOtherSide(groundLog);
    DropBalls(0, 6);
    Steps(100);
    EXPECT_EQ(BallsLeft(), 0);
    EXPECT_EQ(groundLog->collisions.size(), 6u);
    EXPECT_EQ(world().bodyCount(), 0u);
    // The ground remains as a collider alone; having no Rigidbody, it doesn't count as a body.
    EXPECT_EQ(world().colliderCount(), 1u);
}

// Both sides are set to destroy each other, so the order of telling decides who survives. Ball 0
// is made before the ground and the other five after it; making them in another order would change
// the outcome.
TEST_F(ContactDestruction, ABallDestroysTheGroundWhileOtherLandingsWaitToBeTold) {
    DropBalls(0, 1);  // told first: its collider is older than the ground's
    DestroyTheOtherSide(ballLogs[0]);
    SceneObject* ground = Object("Ground", vec3(0, 0, 0));
    Box(ground, vec3(40, 1, 40));
    ContactLog* groundLog = Listen(ground);
    DestroyTheOtherSide(groundLog);
    DropBalls(1, 6);
    // Taken before the steps because the raw ground pointer, like its log, is dead after them.
    Ref<SceneObject> groundRef(ground);
    Steps(100);
    EXPECT_FALSE(groundRef);
    EXPECT_EQ(BallsLeft(), 6);  // the ground went before it could destroy any
    EXPECT_EQ(ballLogs[0]->collisions.size(), 1u);
    // Their landings were found in the same step but had not been told when the ground went, so
    // they must be dropped.
    for (size_t i = 1; i < ballLogs.size(); ++i) EXPECT_TRUE(ballLogs[i]->collisions.empty());
    EXPECT_EQ(world().bodyCount(), 6u);
    EXPECT_LT(balls[3]->transform().position().y, -10);  // nothing to land on any more
}

TEST_F(PhysicsTest, DeactivatingTheOtherSideInsideACallbackIsSafe) {
    SceneObject* gate = Object("Gate", vec3(0, 0, 0));
    Box(gate, vec3(2), true);
    ContactLog* gateLog = Listen(gate);
    gateLog->onContact = [](const Contact& c) { c.other->SetActive(false); };
    SceneObject* mover = Object("Mover", vec3(-3, 0, 0));
    Box(mover, vec3(0.5f));
    Body(mover, true);
    // The sweep goes on moving the transform after the first contact has switched the mover off.
    // The remaining frames through the gate must add nothing.
    Sweep(mover, vec3(0.1f, 0, 0), 40);
    EXPECT_EQ(gateLog->triggers.size(), 1u);
    EXPECT_FALSE(mover->activeSelf());
    EXPECT_EQ(world().bodyCount(), 0u);
}

TEST_F(PhysicsTest, GravityOffAndKinematicOnStopsAFallingBody) {
    SceneObject* o = Object("Bone", vec3(0, 10, 0));
    Ball(o, 0.5f);
    Rigidbody* rb = Body(o, false);
    Steps(20);
    // 20 steps of gravity give about -3.9. A clear speed is needed here, or the later check that
    // none of it is kept would prove little.
    ASSERT_LT(rb->velocity().y, -3);
    rb->useGravity = false;
    rb->isKinematic = true;
    // The fields are plain values, and the switch takes hold in the next step. The height is
    // therefore read after that step, not before it.
    Steps(1);
    float held = o->transform().position().y;
    Steps(30);
    EXPECT_EQ(o->transform().position().y, held);
    EXPECT_EQ(rb->velocity(), vec3(0));
    // And back to a ragdoll: it falls again from rest.
    rb->useGravity = true;
    rb->isKinematic = false;
    Steps(1);
    // One step of gravity from rest is -0.196. Had the speed from before the switch been kept,
    // this would be near -4.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_LT(o->transform().position().y, held);
}

// The parent is moved, turned and scaled, so a world pose can't be written straight into the local
// one. Local (1, 5, 0) doubles to (2, 10, 0), turns to (0, 10, -2) and ends at (10, 10, -2), where
// the fall starts.
TEST_F(PhysicsTest, ADynamicBodyMovedByCodeJumpsThereAndWritesItsPoseUnderItsParent) {
    SceneObject* parent = Object("Parent", vec3(10, 0, 0));
    parent->transform().SetRotation(glm::angleAxis(glm::radians(90.f), vec3(0, 1, 0)));
    parent->transform().SetLocalScale(vec3(2));
    SceneObject* child = engine.CreateObject("Child", &parent->transform());
    child->transform().SetLocalPosition(vec3(1, 5, 0));
    Ball(child, 0.25f);
    Rigidbody* rb = Body(child, false);
    Steps(10);
    vec3 fallen = child->transform().position();
    EXPECT_NEAR(fallen.x, 10, 1e-4f);
    EXPECT_NEAR(fallen.z, -2, 1e-4f);  // local x 1, turned onto -z, scaled by 2
    EXPECT_LT(fallen.y, 10);
    // The fall is along world y, which is also the parent's y here, so local x must come back
    // unchanged from the conversion.
    EXPECT_NEAR(child->transform().localPosition().x, 1, 1e-4f);

    child->transform().SetPosition(vec3(-5, 3, 7));
    // Read before the step so the check below can show that the jump kept the falling speed and
    // gravity added to it.
    float speed = rb->velocity().y;
    Steps(1);
    vec3 at = child->transform().position();
    EXPECT_NEAR(at.x, -5, 1e-4f);
    EXPECT_NEAR(at.z, 7, 1e-4f);
    EXPECT_LT(at.y, 3);  // kept falling from there, with the speed it had
    EXPECT_LT(rb->velocity().y, speed);
}

TEST_F(PhysicsTest, NestedBodiesWriteTheirPosesParentsFirst) {
    // A limb body under a hip body, the limb's body made first: both fall alike.
    SceneObject* hip = Object("Hip", vec3(0, 10, 0));
    SceneObject* limb = engine.CreateObject("Limb", &hip->transform());
    limb->transform().SetLocalPosition(vec3(3, 0, 0));
    Ball(limb, 0.3f);
    // Making this body first puts the limb ahead of the hip in order of creation. If poses were
    // written in that order, the hip's write would then carry its child along and move the limb a
    // second time, pulling the two apart.
    Body(limb, false);
    Ball(hip, 0.3f);
    Body(hip, false);
    Steps(30);
    EXPECT_LT(hip->transform().position().y, 8.5f);
    vec3 apart = limb->transform().position() - hip->transform().position();
    EXPECT_NEAR(apart.x, 3, 1e-3f);
    EXPECT_NEAR(apart.y, 0, 1e-3f);
}

TEST_F(PhysicsTest, ASolidColliderTurnedTriggerLetsItsBodyFallThrough) {
    SceneObject* ground = Object("Ground", vec3(0, -0.5f, 0));
    Box(ground, vec3(20, 1, 20));
    SceneObject* piece = Object("Piece", vec3(0, 1, 0));
    auto* hull = piece->AddComponent<MeshCollider>();
    hull->convex = true;
    Body(piece, false);
    Steps(100);
    EXPECT_NEAR(piece->transform().position().y, 0.5f, 0.05f);  // the default hull is the unit box
    // By now the piece has been lying still, and Bullet lets resting bodies sleep. The change has
    // to set it falling as well as stop the ground from holding it; 50 steps of free fall are
    // nearly 5 units.
    hull->isTrigger = true;
    Steps(50);
    EXPECT_LT(piece->transform().position().y, -2);
}

// Here the side without a body moves, and it too has to be followed through position and scale.
// The mover never stirs, so each report comes from a change to the gate.
TEST_F(PhysicsTest, AStaticColliderFollowsItsTransformAndScale) {
    SceneObject* mover = Object("Mover", vec3(0, 0, 0));
    Box(mover, vec3(0.5f));
    Body(mover, true);
    ContactLog* moverLog = Listen(mover);
    SceneObject* gate = Object("Gate", vec3(0, 0, 5));
    Ball(gate, 0.5f, true);
    Steps(5);
    EXPECT_TRUE(moverLog->triggers.empty());
    gate->transform().SetPosition(vec3(0, 0, 0.5f));  // moved onto the mover
    Steps(1);
    EXPECT_EQ(moverLog->triggers.size(), 1u);
    gate->transform().SetPosition(vec3(0, 0, 5));  // and away
    Steps(1);
    gate->transform().SetLocalScale(vec3(12));  // radius 6 now reaches the mover
    Steps(1);
    EXPECT_EQ(moverLog->triggers.size(), 2u);
    // Scale and position change between two steps. The small ball at x 0.5 still overlaps the
    // mover, and no step ran in which they were apart, so no new contact begins.
    gate->transform().SetLocalScale(vec3(1));
    gate->transform().SetPosition(vec3(0.5f, 0, 0));
    Steps(3);
    EXPECT_EQ(moverLog->triggers.size(), 2u);  // never apart in between
}

TEST_F(PhysicsTest, AJointKeepsTwoBodiesWithinItsAnchorWhileFalling) {
    for (bool joined : {true, false}) {
        SCOPED_TRACE(joined ? "joined" : "apart");
        engine.NewScene("physics");
        SceneObject* hip = Object("Hip", vec3(0, 20, 0));
        Ball(hip, 0.3f);
        Rigidbody* hipBody = Body(hip, false);
        SceneObject* leg = Object("Leg", vec3(1, 20, 0));
        auto* capsule = leg->AddComponent<CapsuleCollider>();
        capsule->radius = 0.2f;
        capsule->height = 0.8f;
        // Lays the capsule along x, the line between hip and leg.
        capsule->direction = 0;
        Rigidbody* legBody = Body(leg, false);
        Joint* joint = nullptr;
        if (joined) {
            joint = leg->AddComponent<Joint>();
            joint->connectedBody = hipBody;
            // In the leg's own space: from x 1 this is the point at world x 0.5, halfway to the
            // hip. The matching point on the hip isn't set here; the joint works it out, and 0.5
            // is expected below.
            joint->anchor = vec3(-0.5f, 0, 0);
        }
        Steps(1);
        // Without a joint the leg leaves at about 8.5 units a second and is far beyond 5 after the
        // 50 steps. That second pass shows that the push is strong enough to test the joint.
        legBody->SetVelocity(vec3(8, 0, 3));  // flung away from the hip
        Steps(50);
        vec3 h = hip->transform().position(), l = leg->transform().position();
        EXPECT_LT(h.y, 15);  // both fell
        if (joined) {
            EXPECT_TRUE(joint->holding());
            EXPECT_NEAR(joint->connectedAnchor.x, 0.5f, 1e-4f);
            vec3 onLeg = leg->transform().TransformPoint(joint->anchor);
            vec3 onHip = hip->transform().TransformPoint(joint->connectedAnchor);
            // Both anchors are brought into world space, where they should be one point; their
            // distance is how far the joint has been stretched.
            EXPECT_LT(glm::length(onLeg - onHip), 0.05f);
            EXPECT_NEAR(glm::length(l - h), 1.0f, 0.05f);
        } else {
            EXPECT_GT(glm::length(l - h), 5.f);
        }
    }
}

TEST_F(PhysicsTest, AJointReformsAfterItsBodySwitchesKind) {
    SceneObject* hip = Object("Hip", vec3(0, 20, 0));
    Ball(hip, 0.3f);
    Rigidbody* hipBody = Body(hip, true, false);  // held, like a carried boss
    SceneObject* arm = Object("Arm", vec3(1, 20, 0));
    Ball(arm, 0.3f);
    Rigidbody* armBody = Body(arm, true, false);
    Joint* joint = arm->AddComponent<Joint>();
    joint->connectedBody = hipBody;
    // Puts the joint at the hip's centre, so the arm is a pendulum of length 1 and its distance
    // stays the same at whatever angle it hangs.
    joint->anchor = vec3(-1, 0, 0);
    Steps(2);
    ASSERT_TRUE(joint->holding());
    // The joint was formed while both bodies were kinematic. The switch must not lose it: without
    // it the arm would simply drop away.
    armBody->isKinematic = false;  // the limb goes limp and hangs from the held hip
    armBody->useGravity = true;
    Steps(100);
    EXPECT_TRUE(joint->holding());
    EXPECT_NEAR(glm::length(arm->transform().position() - hip->transform().position()), 1.0f, 0.05f);
    EXPECT_LT(arm->transform().position().y, 19.5f);  // swung down
    // Exact, since the hip is still held and the arm's weight must not drag it.
    EXPECT_EQ(hip->transform().position(), vec3(0, 20, 0));
}

// Two held (kinematic) bodies on a joint: the joint decides whether they
// collide, also after both stood still for a while before one moves.
TEST_F(PhysicsTest, AJointBetweenHeldBodiesDecidesWhetherTheyCollide) {
    for (bool enableCollision : {false, true}) {
        SCOPED_TRACE(enableCollision ? "enableCollision" : "no collision");
        engine.NewScene("physics");
        SceneObject* hip = Object("Hip", vec3(0, 0, 0));
        Box(hip, vec3(1));
        Rigidbody* hipBody = Body(hip, true, false);
        SceneObject* arm = Object("Arm", vec3(-3, 0, 0));
        Box(arm, vec3(1));
        Body(arm, true, false);
        ContactLog* armLog = Listen(arm);
        Joint* joint = arm->AddComponent<Joint>();
        joint->connectedBody = hipBody;
        joint->enableCollision = enableCollision;
        // A second of standing still with the boxes 3 units apart; they would touch at 1. No
        // contact may be reported yet in either pass.
        Steps(50);
        ASSERT_TRUE(joint->holding());
        ASSERT_TRUE(armLog->collisions.empty());

        Sweep(arm, vec3(0.1f, 0, 0), 30);  // held bodies go where code puts them

        EXPECT_EQ(armLog->collisions.size(), enableCollision ? 1u : 0u);
        // The arm ends right inside the hip in both passes. Neither the joint nor a collision
        // holds a kinematic body back; the setting decides just whether the contact is reported.
        EXPECT_NEAR(arm->transform().position().x, 0.f, 1e-4f);
        EXPECT_EQ(hip->transform().position(), vec3(0));
    }
}

// A held platform that stood still for seconds still carries what lies on it
// when it moves again, and so does a trigger riding on it.
TEST_F(PhysicsTest, AHeldBodyThatStoodStillMovesWhatItMeetsWhenItMovesAgain) {
    SceneObject* platform = Object("Platform", vec3(0, 0, 0));
    Box(platform, vec3(4, 1, 4));
    Body(platform, true, false);
    // The sensor belongs to the platform's body and moves with it. After the metre up it is at y
    // 0, in the height of the post, and it meets the post's near face at z 5.5 once the platform
    // has gone 2.5 along.
    Ball(platform, 0.5f, true)->center = vec3(0, -1, 2.5f);  // a sensor riding below its edge
    ContactLog* sensorLog = Listen(platform);
    SceneObject* ball = Object("Ball", vec3(0, 2, 0));
    Ball(ball, 0.5f);
    Body(ball, false);
    SceneObject* post = Object("Post", vec3(0, 0, 6));
    Box(post, vec3(1, 4, 1));
    // Four seconds, long enough for bodies lying still to go to sleep in Bullet. The moves below
    // have to work from that state.
    Steps(200);
    ASSERT_NEAR(ball->transform().position().y, 1.0f, 0.05f);  // resting on the platform
    ASSERT_TRUE(sensorLog->triggers.empty());

    Sweep(platform, vec3(0, 0.02f, 0), 50);  // a metre up
    EXPECT_NEAR(ball->transform().position().y, 2.0f, 0.1f);
    Sweep(platform, vec3(0, 0, 0.1f), 60);  // six metres along, its sensor through the post
    // The platform's solid box passes through the post too, but that counts as a collision. The
    // trigger list holds the sensor's entry alone.
    EXPECT_EQ(sensorLog->triggers.size(), 1u);
}

TEST_F(PhysicsTest, ACloneHasItsOwnBodyAndOutlivesItsOriginal) {
    SceneObject* original = Object("Piece", vec3(0, 5, 0));
    Box(original, vec3(1));
    Body(original, false);
    // The quaternion is given with w first, so this is no rotation. The copy's body and collider
    // are counted straight after, before any step has run.
    SceneObject* copy = engine.Instantiate(*original, vec3(10, 5, 0), quat(1, 0, 0, 0));
    EXPECT_EQ(world().bodyCount(), 2u);
    EXPECT_EQ(world().colliderCount(), 2u);
    engine.DestroyImmediate(original);
    EXPECT_EQ(world().bodyCount(), 1u);
    Steps(10);
    EXPECT_LT(copy->transform().position().y, 5);
    EXPECT_NEAR(copy->transform().position().x, 10, 1e-4f);
}

TEST_F(PhysicsTest, ABodyAddedAfterItsCollidersTakesThemAndLeavesThemStaticWhenRemoved) {
    SceneObject* ground = Object("Ground", vec3(0, -0.5f, 0));
    Box(ground, vec3(20, 1, 20));
    SceneObject* o = Object("Crate", vec3(0, 3, 0));
    BoxCollider* box = Box(o, vec3(1));
    // No steps run between these checks: the collider must know its body as soon as the Rigidbody
    // is added, and forget it as soon as that is destroyed.
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    Rigidbody* rb = Body(o, false);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Steps(100);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.05f);  // it fell and rests on the ground
    // Removes the component and leaves the object. The box must stay where it came to rest, as a
    // static collider that queries find, which the last check asks without another step.
    engine.DestroyImmediate(rb);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_EQ(world().bodyCount(), 0u);
    EXPECT_EQ(world().OverlapSphere(vec3(0, 0.5f, 0), 0.1f, ~0u), std::vector<Collider*>{box});
}

TEST_F(PhysicsTest, TearingDownTheEngineWithLiveBodiesIsClean) {
    // An engine of its own, not the fixture's, so the test decides when it goes. The scene holds a
    // nested body, a joint and a static trigger, so teardown meets each of them while still in
    // use.
    auto e = std::make_unique<Engine>();
    e->NewScene("physics");
    SceneObject* hip = e->CreateObject("Hip");
    hip->AddComponent<SphereCollider>();
    Rigidbody* hipBody = hip->AddComponent<Rigidbody>();
    SceneObject* arm = e->CreateObject("Arm", &hip->transform());
    arm->transform().SetLocalPosition(vec3(1, 0, 0));
    arm->AddComponent<SphereCollider>();
    arm->AddComponent<Rigidbody>();
    arm->AddComponent<Joint>()->connectedBody = hipBody;
    SceneObject* ground = e->CreateObject("Ground");
    ground->AddComponent<BoxCollider>()->isTrigger = true;
    for (int i = 0; i < 5; ++i) e->Frame(kStep);
    EXPECT_EQ(PhysicsWorld::Of(*e).jointCount(), 1u);
    e.reset();  // objects go without callbacks, then the world
}

TEST(PhysicsContent, ClassesReadTheirFieldsAndStateBadConstraints) {
    Registry registry;
    RegisterPhysicsClasses(registry);
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "Joint"})
        EXPECT_NE(registry.Find(name), nullptr) << name;
    const TypeInfo* info = registry.Find("Rigidbody");
    ASSERT_NE(info, nullptr);
    LoadContext ctx(registry, "scenes/test.json");
    // It belongs to no object or scene. Reading and writing go through the field table alone, so
    // no world is needed.
    Rigidbody rb;
    // Looks the field up by name and uses the result unchecked, so a name that isn't registered
    // would crash the test instead of failing it.
    auto read = [&](const char* field, const nlohmann::json& value) { info->FindField(field)->read(&rb, value, ctx); };

    // Constraints may be given as a list of names, a single name or a number. Each read replaces
    // the former value instead of adding to it: 12, which is 4 + 8, leaves two axes frozen after
    // FreezeAll had frozen them all.
    read("constraints", nlohmann::json::array({"FreezePositionX", "FreezeRotation"}));
    EXPECT_EQ(rb.constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    read("constraints", "FreezeAll");
    EXPECT_EQ(rb.constraints, RigidbodyConstraints::FreezeAll);
    read("constraints", 12);
    EXPECT_EQ(rb.constraints, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ);
    read("interpolation", "Interpolate");
    EXPECT_EQ(rb.interpolation, RigidbodyInterpolation::Interpolate);

    SaveContext save;
    // This still sees the value read from the number 12. Saving turns it into a list of names,
    // whatever form it was loaded from.
    EXPECT_EQ(info->FindField("constraints")->write(&rb, save), nlohmann::json::array({"FreezePositionY", "FreezePositionZ"}));

    EXPECT_THROW(read("constraints", 1), ContentError);
    // Caught by hand because the message is checked as well: it must quote the unknown name. FAIL
    // covers the case where nothing is thrown.
    try {
        read("constraints", "FreezeEverything");
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown constraint \"FreezeEverything\""), std::string::npos) << e.what();
    }
}

TEST_F(PhysicsTest, OddShapeValuesAreMendedWithAWarning) {
    SceneObject* o = Object("Odd", vec3(0));
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->direction = 7;
    auto* ball = o->AddComponent<SphereCollider>();
    ball->radius = std::nanf("");
    Rigidbody* rb = Body(o, false, false);
    rb->mass = -3;
    Steps(3);
    EXPECT_TRUE(engine.log().ContainsWarning("Odd: CapsuleCollider: direction 7 is not 0, 1 or 2 (x, y, z); using 1"));
    EXPECT_TRUE(engine.log().ContainsWarning("Odd: SphereCollider: radius is not a number; using 0.5"));
    EXPECT_EQ(engine.log().Count("Odd: SphereCollider: radius is not a number; using 0.5"), 1);  // once, not every step
    // The probe spans y 0.7 to 0.9. The mended ball ends at 0.5, so finding the capsule alone
    // shows both repairs at work: the capsule stands along y, and the ball has a real radius that
    // doesn't reach this far.
    EXPECT_EQ(world().OverlapSphere(vec3(0, 0.8f, 0), 0.1f, ~0u), std::vector<Collider*>{capsule});
}

}  // namespace

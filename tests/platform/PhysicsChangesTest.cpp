// What the physics world notices without looking at everything at every
// step: transforms that changed (told through Transform watches) and fields
// that code wrote, on colliders that sat idle for a long while, plus the
// watches themselves. Played through the engine's frame (one 0.02 s physics
// step per 0.02 s frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace gr;

namespace {

constexpr double kStep = 0.02;
constexpr int kIdle = 200;  // four seconds in which nothing touches the static colliders

// Records every contact its object is told about.
class Heard : public Component {
    GR_COMPONENT(Heard, 0)
public:
    std::vector<Contact> collisions;
    std::vector<Contact> triggers;
    void OnCollision(const Contact& c) override { collisions.push_back(c); }
    void OnTrigger(const Contact& c) override { triggers.push_back(c); }
};

// Counts what a transform tells it.
struct CountingWatch final : TransformWatch {
    int told = 0;
    void Moved() override { ++told; }
};

class PhysicsChanges : public ::testing::Test {
protected:
    Engine engine;
    SceneObject* probe = nullptr;
    Heard* heard = nullptr;

    void SetUp() override { engine.NewScene("changes"); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
    PhysicsWorld& world() { return PhysicsWorld::Of(engine); }
    SceneObject* Object(const char* name, vec3 position, Transform* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->transform().SetPosition(position);
        return o;
    }
    // A kinematic box of 0.5 at the origin that never moves and hears everything it meets.
    void Probe() {
        probe = Object("Probe", vec3(0));
        probe->AddComponent<BoxCollider>()->size = vec3(0.5f);
        Rigidbody* rb = probe->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        heard = probe->AddComponent<Heard>();
    }
    size_t Begins() const { return heard->collisions.size() + heard->triggers.size(); }
    bool Finds(const vec3& at, const Collider* c) {
        std::vector<Collider*> hits = world().OverlapSphere(at, 0.1f, ~0u);
        return std::find(hits.begin(), hits.end(), c) != hits.end();
    }
    // Many more idle static colliders around, far from the probe, so that the
    // one under test is one of a crowd.
    void Crowd() {
        for (int i = 0; i < 200; ++i) {
            SceneObject* o = Object("Gem", vec3(float(i % 20) * 3 + 20, 0, float(i / 20) * 3));
            if (i % 2)
                o->AddComponent<SphereCollider>()->isTrigger = true;
            else
                o->AddComponent<BoxCollider>();
        }
    }
};

// A static collider moved by code, after sitting idle, goes where its transform is.
struct MoveCase {
    const char* name;
    vec3 holderAt;   // the parent's place
    vec3 from;       // the collider's object's place under it
    bool trigger;
    // Moves the collider's object `o` (or its parent `holder`) so that its shape covers the origin.
    std::function<void(SceneObject* holder, SceneObject* o)> move;
    std::optional<vec3> vacated;  // a point the shape covered before the move and does not after
};

class IdleStaticMoved : public PhysicsChanges, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(IdleStaticMoved, IsFoundAtItsNewPlaceAfterTheNextStep) {
    const MoveCase& p = GetParam();
    Probe();
    Crowd();
    SceneObject* holder = Object("Holder", p.holderAt);
    SceneObject* o = engine.CreateObject("Moved", &holder->transform());
    o->transform().SetLocalPosition(p.from);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = vec3(0.5f, 0.5f, 4);  // long along its z
    box->isTrigger = p.trigger;
    Steps(kIdle);
    ASSERT_EQ(Begins(), 0u);
    ASSERT_TRUE(Finds(o->transform().position(), box));
    if (p.vacated) {
        ASSERT_TRUE(Finds(*p.vacated, box));
    }

    p.move(holder, o);
    Steps(1);

    EXPECT_EQ(heard->collisions.size(), p.trigger ? 0u : 1u);
    EXPECT_EQ(heard->triggers.size(), p.trigger ? 1u : 0u);
    ASSERT_EQ(Begins(), 1u);
    const Contact& c = p.trigger ? heard->triggers[0] : heard->collisions[0];
    EXPECT_EQ(c.otherCollider, box);
    EXPECT_TRUE(Finds(vec3(0), box));
    if (p.vacated) {
        EXPECT_FALSE(Finds(*p.vacated, box));
    }
    Steps(20);  // still touching: no second begin
    EXPECT_EQ(Begins(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IdleStaticMoved,
    ::testing::Values(
        MoveCase{"ItsOwnTransform", vec3(0), vec3(10, 0, 0), false,
                 [](SceneObject*, SceneObject* o) { o->transform().SetPosition(vec3(0, 0, 0.5f)); }, vec3(10, 0, 0)},
        MoveCase{"ItsOwnTransformTrigger", vec3(0), vec3(10, 0, 0), true,
                 [](SceneObject*, SceneObject* o) { o->transform().SetPosition(vec3(0, 0, 0.5f)); }, vec3(10, 0, 0)},
        MoveCase{"ItsParent", vec3(0), vec3(0, 10, 0), false,
                 [](SceneObject* holder, SceneObject*) { holder->transform().SetPosition(vec3(0, -10, 0)); },
                 vec3(0, 10, 0)},
        MoveCase{"ItsParentTrigger", vec3(0), vec3(0, 10, 0), true,
                 [](SceneObject* holder, SceneObject*) { holder->transform().SetPosition(vec3(0, -10, 0)); },
                 vec3(0, 10, 0)},
        // Standing at x 1.8 it spans x 1.55 to 2.05; turned a quarter about y, x -0.2 to 3.8.
        MoveCase{"TurnedOntoTheProbe", vec3(0), vec3(1.8f, 0, 0), false,
                 [](SceneObject*, SceneObject* o) {
                     o->transform().SetRotation(glm::angleAxis(glm::radians(90.f), vec3(0, 1, 0)));
                 },
                 vec3(1.8f, 0, 1.5f)},
        // Spanning z 1 to 5, twice as long it spans -1 to 7.
        MoveCase{"GrownByItsParentsScale", vec3(0, 0, 3), vec3(0), true,
                 [](SceneObject* holder, SceneObject*) { holder->transform().SetLocalScale(vec3(1, 1, 2)); },
                 std::nullopt}),
    [](const ::testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

// Fields that code writes on an idle static collider take effect at the next step.
struct FieldCase {
    const char* name;
    bool trigger;
    // Makes the collider at (3, 0, 0) on `o`; returns it.
    std::function<Collider*(SceneObject* o)> make;
    // Writes its fields so that it reaches the probe at the origin.
    std::function<void(Collider* c)> write;
};

class IdleStaticRewritten : public PhysicsChanges, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(IdleStaticRewritten, ReachesTheProbeAtTheNextStep) {
    const FieldCase& p = GetParam();
    Probe();
    Crowd();
    SceneObject* o = Object("Rewritten", vec3(3, 0, 0));
    Collider* c = p.make(o);
    c->isTrigger = p.trigger;
    Steps(kIdle);
    ASSERT_EQ(Begins(), 0u);
    ASSERT_FALSE(Finds(vec3(0.4f, 0, 0), c));

    p.write(c);
    Steps(1);

    EXPECT_EQ(heard->collisions.size(), p.trigger ? 0u : 1u);
    EXPECT_EQ(heard->triggers.size(), p.trigger ? 1u : 0u);
    EXPECT_TRUE(Finds(vec3(0.4f, 0, 0), c));
    Steps(20);
    EXPECT_EQ(Begins(), 1u);
}

Collider* MakeBox(SceneObject* o) { return o->AddComponent<BoxCollider>(); }
Collider* MakeBall(SceneObject* o) { return o->AddComponent<SphereCollider>(); }
Collider* MakeCapsule(SceneObject* o) {
    auto* c = o->AddComponent<CapsuleCollider>();
    c->radius = 0.3f;
    c->height = 1;
    c->direction = 0;
    return c;
}
Collider* MakeHull(SceneObject* o) { return o->AddComponent<MeshCollider>(); }

INSTANTIATE_TEST_SUITE_P(
    Table, IdleStaticRewritten,
    ::testing::Values(
        FieldCase{"BoxSize", false, MakeBox, [](Collider* c) { static_cast<BoxCollider*>(c)->size = vec3(6, 1, 1); }},
        FieldCase{"BoxSizeTrigger", true, MakeBox,
                  [](Collider* c) { static_cast<BoxCollider*>(c)->size = vec3(6, 1, 1); }},
        FieldCase{"BoxSizeOneAxis", false, MakeBox, [](Collider* c) { static_cast<BoxCollider*>(c)->size.Edit().x = 6; }},
        FieldCase{"Center", false, MakeBox, [](Collider* c) { c->center = vec3(-3, 0, 0); }},
        FieldCase{"CenterTrigger", true, MakeBall, [](Collider* c) { c->center = vec3(-3, 0, 0); }},
        FieldCase{"SphereRadius", false, MakeBall, [](Collider* c) { static_cast<SphereCollider*>(c)->radius = 3; }},
        FieldCase{"SphereRadiusTrigger", true, MakeBall,
                  [](Collider* c) { static_cast<SphereCollider*>(c)->radius = 3; }},
        FieldCase{"CapsuleHeight", false, MakeCapsule,
                  [](Collider* c) { static_cast<CapsuleCollider*>(c)->height = 6.2f; }},
        FieldCase{"CapsuleRadius", true, MakeCapsule,
                  [](Collider* c) { static_cast<CapsuleCollider*>(c)->radius = 2.8f; }},
        FieldCase{"CapsuleDirection", false,
                  [](SceneObject* o) -> Collider* {
                      auto* c = static_cast<CapsuleCollider*>(MakeCapsule(o));
                      c->height = 6.2f;
                      c->direction = 1;  // standing up, clear of the probe
                      return c;
                  },
                  [](Collider* c) { static_cast<CapsuleCollider*>(c)->direction = 0; }},
        FieldCase{"HullPoints", false, MakeHull,
                  [](Collider* c) {
                      static_cast<MeshCollider*>(c)->points = {{-3.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f},
                                                               {-3.5f, 0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},
                                                               {-3.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},
                                                               {-3.5f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f}};
                  }},
        FieldCase{"HullPointMovedInPlace", true,
                  [](SceneObject* o) -> Collider* {
                      auto* c = static_cast<MeshCollider*>(MakeHull(o));
                      c->points = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, 0.5f, -0.5f},
                                   {0, -0.5f, 0.5f}};
                      return c;
                  },
                  [](Collider* c) { static_cast<MeshCollider*>(c)->points.Edit()[0] = vec3(-3.4f, 0, 0); }}),
    [](const ::testing::TestParamInfo<FieldCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsChanges, ACopiedColliderTellsTheWorldOfItsOwnWrites) {
    // Each field of a copy belongs to the copy: written, it is the copy that
    // reaches the probe, and the original stays as it was.
    Probe();
    SceneObject* original = Object("Box", vec3(3, 0, 0));
    auto* box = original->AddComponent<BoxCollider>();
    SceneObject* copy = engine.Instantiate(*original, vec3(3, 0, 0), quat(1, 0, 0, 0));
    auto* copied = copy->GetComponent<BoxCollider>();
    ASSERT_NE(copied, box);
    Steps(kIdle);
    ASSERT_EQ(Begins(), 0u);

    copied->size = vec3(6, 1, 1);
    Steps(1);

    EXPECT_TRUE(Finds(vec3(0.4f, 0, 0), copied));
    EXPECT_FALSE(Finds(vec3(0.4f, 0, 0), box));
    EXPECT_EQ(vec3(box->size), vec3(1));
    EXPECT_EQ(heard->collisions.size(), 1u);

    box->center = vec3(-3, 0, 0);  // now the original too
    Steps(1);
    EXPECT_TRUE(Finds(vec3(0.4f, 0, 0), box));
    EXPECT_EQ(heard->collisions.size(), 2u);
}

TEST_F(PhysicsChanges, AnIdleStaticColliderTurnedTriggerStopsHoldingABodyAtTheNextStep) {
    // isTrigger changes no bounds: what shows it is a ball that no longer rests on the box.
    Crowd();
    SceneObject* ground = Object("Ground", vec3(0, -0.5f, 0));
    auto* box = ground->AddComponent<BoxCollider>();
    box->size = vec3(10, 1, 10);
    SceneObject* ball = Object("Ball", vec3(0, 1, 0));
    ball->AddComponent<SphereCollider>();
    Rigidbody* rb = ball->AddComponent<Rigidbody>();
    Steps(kIdle);
    ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.05f);

    box->isTrigger = true;
    rb->SetVelocity(vec3(0));  // awake, as a body resting there this long may sleep
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-3f);  // nothing held it up in that step

    box->isTrigger = false;
    rb->SetVelocity(vec3(0));
    Steps(1);
    EXPECT_GT(rb->velocity().y, -0.05f);  // held again
}

TEST_F(PhysicsChanges, AKinematicBodySweepingPastManyIdleStaticsHearsEachOnce) {
    // A row of gems and gates that never move; the mover goes along it, back and along again.
    std::vector<Heard*> logs;
    for (int i = 0; i < 60; ++i) {
        SceneObject* o = Object("Gem", vec3(float(i) * 2, 0, 0));
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = 0.4f;
        c->isTrigger = i % 3 != 0;
        logs.push_back(o->AddComponent<Heard>());
    }
    SceneObject* mover = Object("Mover", vec3(-2, 0, 0));
    mover->AddComponent<BoxCollider>()->size = vec3(0.5f);
    Rigidbody* rb = mover->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    Heard* moverHeard = mover->AddComponent<Heard>();
    Steps(kIdle);

    for (int i = 0; i < 600; ++i) {  // 120 metres along x
        mover->transform().SetPosition(mover->transform().position() + vec3(0.2f, 0, 0));
        Steps(1);
    }

    for (size_t i = 0; i < logs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(logs[i]->triggers.size(), i % 3 != 0 ? 1u : 0u);
        EXPECT_EQ(logs[i]->collisions.size(), i % 3 != 0 ? 0u : 1u);
    }
    EXPECT_EQ(moverHeard->triggers.size(), 40u);
    EXPECT_EQ(moverHeard->collisions.size(), 20u);
}

// A collider moved and then switched off, destroyed or given a body before
// the step is handled as it is when the step comes.
struct LeaveCase {
    const char* name;
    std::function<void(SceneObject* o, Collider* c)> after;  // after the move onto the probe
    bool heard;                                              // the probe hears of it at the next step
};

class MovedThenChanged : public PhysicsChanges, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(MovedThenChanged, TheStepSeesWhatIsLeft) {
    const LeaveCase& p = GetParam();
    Probe();
    SceneObject* o = Object("Gate", vec3(10, 0, 0));
    Collider* c = o->AddComponent<BoxCollider>();
    c->isTrigger = true;
    Steps(kIdle);

    o->transform().SetPosition(vec3(0.5f, 0, 0));
    p.after(o, c);
    const long steps = world().stepCount();
    engine.Frame(kStep / 4);  // too short for a physics step; what was destroyed is freed at its end
    ASSERT_EQ(world().stepCount(), steps);
    Steps(1);
    ASSERT_EQ(world().stepCount(), steps + 1);

    EXPECT_EQ(heard->triggers.size(), p.heard ? 1u : 0u);
    EXPECT_TRUE(heard->collisions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MovedThenChanged,
    ::testing::Values(
        LeaveCase{"Nothing", [](SceneObject*, Collider*) {}, true},
        LeaveCase{"SwitchedOff", [](SceneObject*, Collider* c) { c->SetEnabled(false); }, false},
        LeaveCase{"SwitchedOffAndOn",
                  [](SceneObject*, Collider* c) {
                      c->SetEnabled(false);
                      c->SetEnabled(true);
                  },
                  true},
        LeaveCase{"ObjectDestroyed", [](SceneObject* o, Collider*) { o->engine()->DestroyImmediate(o); }, false},
        LeaveCase{"ColliderDestroyed", [](SceneObject* o, Collider* c) { o->engine()->DestroyImmediate(c); }, false},
        LeaveCase{"GivenAKinematicBody",
                  [](SceneObject* o, Collider*) { o->AddComponent<Rigidbody>()->isKinematic = true; }, true},
        LeaveCase{"GivenABodyThatGoesAgain",
                  [](SceneObject* o, Collider*) { o->engine()->DestroyImmediate(o->AddComponent<Rigidbody>()); },
                  true}),
    [](const ::testing::TestParamInfo<LeaveCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsChanges, AStaticColliderUnderAFallingBodyFollowsItAtEachStep) {
    // The child of a dynamic body is static and follows the body's moves, which the
    // step itself writes.
    Probe();
    SceneObject* faller = Object("Faller", vec3(0, 10, 0));
    faller->AddComponent<SphereCollider>()->radius = 0.2f;
    faller->AddComponent<Rigidbody>();
    SceneObject* hanging = Object("Hanging", vec3(0, 8, 0), &faller->transform());
    auto* ring = hanging->AddComponent<SphereCollider>();
    ring->radius = 0.3f;
    ring->isTrigger = true;

    for (int i = 0; i < 100 && heard->triggers.empty(); ++i) Steps(1);

    ASSERT_EQ(heard->triggers.size(), 1u);
    EXPECT_EQ(heard->triggers[0].otherCollider, ring);
    // Heard as soon as it reached the probe (its top at 0.25, the ring's radius 0.3),
    // its transform a step of about 0.25 further down.
    EXPECT_LT(hanging->transform().position().y, 0.55f);
    EXPECT_GT(hanging->transform().position().y, 0.f);
}

TEST(TransformWatches, TellOfOwnAndParentMovesUntilTakenOff) {
    Engine engine;
    engine.NewScene("watches");
    SceneObject* parent = engine.CreateObject("Parent");
    SceneObject* child = engine.CreateObject("Child", &parent->transform());
    SceneObject* other = engine.CreateObject("Other");
    CountingWatch watch;
    child->transform().AddWatch(watch);
    EXPECT_EQ(watch.watched(), &child->transform());

    child->transform().SetLocalPosition(vec3(1, 0, 0));
    EXPECT_EQ(watch.told, 1);
    parent->transform().SetRotation(glm::angleAxis(1.f, vec3(0, 1, 0)));
    parent->transform().SetLocalScale(vec3(2));
    EXPECT_EQ(watch.told, 3);
    other->transform().SetPosition(vec3(5));
    EXPECT_EQ(watch.told, 3);

    other->transform().AddWatch(watch);  // moves it: the child no longer tells it
    EXPECT_EQ(watch.watched(), &other->transform());
    child->transform().SetPosition(vec3(0));
    EXPECT_EQ(watch.told, 3);
    other->transform().SetPosition(vec3(1));
    EXPECT_EQ(watch.told, 4);

    other->transform().RemoveWatch(watch);
    EXPECT_EQ(watch.watched(), nullptr);
    other->transform().SetPosition(vec3(2));
    EXPECT_EQ(watch.told, 4);
}

TEST(TransformWatches, AWatchGoneBeforeItsTransformAndATransformGoneBeforeItsWatchAreBothSafe) {
    Engine engine;
    engine.NewScene("watches");
    SceneObject* o = engine.CreateObject("Watched");
    CountingWatch stays;
    o->transform().AddWatch(stays);
    {
        CountingWatch brief;
        o->transform().AddWatch(brief);
        o->transform().SetPosition(vec3(1));
        EXPECT_EQ(brief.told, 1);
    }
    o->transform().SetPosition(vec3(2));  // the chain holds only `stays` now
    EXPECT_EQ(stays.told, 2);

    engine.DestroyImmediate(o);
    engine.Frame(kStep);
    EXPECT_EQ(stays.watched(), nullptr);
}

}  // namespace

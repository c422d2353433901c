// The engine core's own rules: phase order, sequences and their waits,
// references, destruction, instantiation and scene loads.
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"

using namespace gr;

namespace {

std::vector<std::string>* gTrace = nullptr;  // per-test trace, set by the fixture

// Turns each lifecycle callback into a trace entry such as "a:update", so a test can compare the
// whole order of calls with a list. The subclasses differ in their order number or in what they do
// inside a callback.
class Probe : public Component {
    GR_COMPONENT(Probe, 0)
public:
    std::string id;
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { Note("update"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

protected:
    void Note(const char* what) {
        // Without a trace the note is dropped, which keeps callbacks harmless while the fixture's
        // engine is destroyed after TearDown.
        if (gTrace) gTrace->push_back(id + ":" + what);
    }
};

// The second macro argument is the order number: -5 runs before the 0 of Probe, and 300 in Late
// runs after it.
class Early : public Probe {
    GR_COMPONENT(Early, -5)
};
class Late : public Probe {
    GR_COMPONENT(Late, 300)
};

// A component without a per-frame step.
class Quiet : public Component {
    GR_COMPONENT(Quiet, 0)
};

// Holds one small sequence per kind of wait. Each resume writes down the frame number, so the
// tests can tell in which frame a wait ended and not merely that it ended.
class Runner : public Component {
    GR_COMPONENT(Runner, 0)
public:
    std::vector<long> frames;  // frame numbers at which the sequence resumed
    int finished = 0;
    // Also records the frame before the wait, so the first entry is the start and the second the
    // resume.
    Sequence Game(double s) {
        frames.push_back(clock().frameCount());
        co_await GameSeconds(s);
        frames.push_back(clock().frameCount());
        ++finished;
    }
    Sequence Real(double s) {
        co_await RealSeconds(s);
        frames.push_back(clock().frameCount());
        ++finished;
    }
    // Has no end of its own, so it stops growing the list only when something else stops the
    // sequence.
    Sequence Forever() {
        for (;;) {
            co_await NextFrame();
            frames.push_back(clock().frameCount());
        }
    }
    Sequence EndThenNext() {
        co_await EndOfFrame();
        frames.push_back(clock().frameCount());
        co_await NextFrame();
        frames.push_back(clock().frameCount());
    }
    bool flag = true;
    Sequence WaitWhileFlag() {
        // The condition reads the flag through this, so a test can change it while the sequence
        // waits.
        co_await While([this] { return flag; });
        frames.push_back(clock().frameCount());
    }
    Sequence Physics() {
        co_await PhysicsStep();
        frames.push_back(clock().frameCount());
    }
};

class EngineTest : public ::testing::Test {
protected:
    // The trace has to be in place before a test adds components, or their first notes would be
    // lost. The in-memory store keeps the tests off the disk.
    void SetUp() override {
        gTrace = &trace;
        engine.store().OpenInMemory();
    }
    void TearDown() override { gTrace = nullptr; }
    // The default step of 1/60 s is what the frame counts in the tests below are worked out from:
    // 30 frames are half a second.
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    template <class T>
    T* Add(SceneObject* o, const std::string& id) {
        // The id is set after AddComponent returns, so a note written inside that call lacks it.
        // Tests that check creation notes therefore use a scene that is not live, an inactive
        // object or a template.
        T* c = o->AddComponent<T>();
        c->id = id;
        return c;
    }
    std::vector<std::string> trace;
    Engine engine;
};

TEST_F(EngineTest, SceneStartRunsCreationThenStartsInOrderNumberThenCreationOrder) {
    // Build a scene that is not live yet, as the loader does.
    Scene& s = engine.NewScene("test", false);
    SceneObject* a = s.CreateObject("A");
    // Late is added first on purpose: if creation order decided alone, it would lead the trace.
    Add<Late>(a, "late");
    Add<Probe>(a, "zero1");
    SceneObject* b = s.CreateObject("B");
    Add<Early>(b, "early");
    Add<Probe>(b, "zero2");
    // No frame has run when the trace is compared, so creation, enabling and starting all belong
    // to this call. Create and enable come as a pair for each component, while the starts follow
    // as a second pass once all four are enabled.
    engine.StartScene(s);
    std::vector<std::string> expected = {
        "early:create", "early:enable", "zero1:create", "zero1:enable", "zero2:create", "zero2:enable",
        "late:create",  "late:enable",  "early:start",  "zero1:start",  "zero2:start",  "late:start"};
    EXPECT_EQ(trace, expected);
    trace.clear();
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"early:update", "zero1:update", "zero2:update", "late:update"}));
}

// Destroys another object from its own OnDestroy.
class Taker : public Probe {
    GR_COMPONENT(Taker, 0)
public:
    SceneObject* target = nullptr;
    void OnDestroy() override {
        // The base call comes first so that this component's own note lands in the trace before
        // those of the object it destroys.
        Probe::OnDestroy();
        engine().DestroyImmediate(target);
    }
};

TEST_F(EngineTest, AnObjectGoesBeforeItsParentAndTheLastChildFirst) {
    SceneObject* root = engine.CreateObject("Root");
    Add<Probe>(root, "R");
    SceneObject* a = engine.CreateObject("A", &root->transform());
    Add<Probe>(a, "A");
    SceneObject* b = engine.CreateObject("B", &root->transform());
    Add<Probe>(b, "B");
    Add<Probe>(engine.CreateObject("B1", &b->transform()), "B1");
    SceneObject* c = engine.CreateObject("C", &root->transform());
    // Makes C destroy its sibling A while the whole scene is being torn down, so the teardown has
    // to cope with a child list that shrinks under it.
    Add<Taker>(c, "C")->target = a;
    Frames(1);

    // An object in the middle goes alone: its child first, its siblings stay in their order.
    trace.clear();
    // Both notes of the child B1 come before those of B, so a component can still rely on its
    // parent while it shuts down.
    engine.DestroyImmediate(b);
    EXPECT_EQ(trace, (std::vector<std::string>{"B1:disable", "B1:destroy", "B:disable", "B:destroy"}));
    EXPECT_EQ(root->transform().children(), (std::vector<Transform*>{&a->transform(), &c->transform()}));

    // The scene goes the last child first; C takes A with it, which is then not destroyed again.
    trace.clear();
    // Starting a new scene destroys the old one. Root goes last, and A appears once although both
    // C and the teardown of Root could reach it.
    engine.NewScene("Next");
    EXPECT_EQ(trace, (std::vector<std::string>{"C:disable", "C:destroy", "A:disable", "A:destroy", "R:disable",
                                               "R:destroy"}));
    EXPECT_EQ(engine.activeScene().objectCount(), 0u);
}

// A scene the builder made out of order (a child added to an object made earlier, as a
// template instance gets the children it adds after its copy) runs its ties in the order of
// its hierarchy, also for objects switched on later.
TEST_F(EngineTest, ABuiltSceneRunsTiesInTheOrderOfItsHierarchy) {
    // The builder fills the scene it is given and returns an error text; an empty text means
    // success.
    engine.SetSceneBuilder([](const std::string&, Scene& s) {
        SceneObject* level = s.CreateObject("Level");
        // An inactive parent silences its whole subtree during the load, so the first trace holds
        // nothing but the HUD.
        level->SetActive(false);
        SceneObject* track = s.CreateObject("Track", &level->transform());
        SceneObject* boss = s.CreateObject("Boss", &level->transform());
        boss->AddComponent<Probe>()->id = "boss";
        SceneObject* hud = s.CreateObject("HUD");
        hud->AddComponent<Probe>()->id = "hud";
        // Made last, but comes first in the hierarchy after the level.
        track->AddComponent<Probe>()->id = "enemy";
        // Read from top to bottom the hierarchy is Level, Track, Gate, Boss, HUD, while the probes
        // were added in the order boss, hud, enemy, gate. The expected traces follow the first
        // order.
        s.CreateObject("Gate", &track->transform())->AddComponent<Probe>()->id = "gate";
        return std::string();
    });
    ASSERT_EQ(engine.LoadSceneNow("built"), "");
    EXPECT_EQ(trace, (std::vector<std::string>{"hud:create", "hud:enable", "hud:start"}));
    trace.clear();
    // The HUD has been running since the load, yet its update comes last, because its place in the
    // hierarchy is after everything under Level. Order of activation does not decide ties here.
    engine.activeScene().Find("Level")->SetActive(true);
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"enemy:create", "enemy:enable", "gate:create", "gate:enable",
                                               "boss:create", "boss:enable", "enemy:start", "gate:start",
                                               "boss:start", "enemy:update", "gate:update", "boss:update",
                                               "hud:update"}));
}

// A component that asks for its own destruction when it starts.
class Leaver : public Probe {
    GR_COMPONENT(Leaver, 0)
public:
    void OnStart() override {
        Probe::OnStart();
        // The component asks while its own start is still running, so the request has to wait and
        // is pending when the load returns.
        engine().Destroy(this);
    }
};

// Destruction asked for before a load that happens outside a frame is carried out, once, and
// the next frame has nothing left of the old scene to destroy.
TEST_F(EngineTest, ALoadOutsideAFrameCarriesOutTheDestructionAskedFor) {
    engine.SetSceneBuilder([](const std::string& name, Scene& s) {
        if (name == "first") s.CreateObject("Leaving")->AddComponent<Leaver>()->id = "leaver";
        return std::string();
    });
    ASSERT_EQ(engine.LoadSceneNow("first"), "");
    // No frame runs between the two loads, so the request from the first scene is still open. Both
    // that request and the removal of the old scene lead to the same component.
    ASSERT_EQ(engine.LoadSceneNow("second"), "");
    // Two frames give a leftover request the chance to fire again, which would raise the count to
    // 2.
    Frames(2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "leaver:destroy"), 1);
}

TEST_F(EngineTest, InactiveObjectsWaitForActivationAndOnlyUpdatersAreStepped) {
    engine.NewScene("test");
    SceneObject* holder = engine.CreateObject("Holder");
    holder->SetActive(false);
    // The child is active itself; the inactive parent alone holds back its creation.
    SceneObject* child = engine.CreateObject("Child", &holder->transform());
    Add<Probe>(child, "c");
    // Fifty components without an update step must leave the updater count at 0, so idle
    // components cost no call per frame.
    for (int i = 0; i < 50; ++i) engine.CreateObject("Q" + std::to_string(i))->AddComponent<Quiet>();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(engine.updaterCount(), 0u);
    // Creation and enabling happen inside this call, before any frame, and the component joins the
    // updaters at the same moment. Switching the parent off again takes it back out.
    holder->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"c:create", "c:enable"}));
    EXPECT_EQ(engine.updaterCount(), 1u);
    Frames(1);
    EXPECT_EQ(trace.back(), "c:update");
    holder->SetActive(false);
    EXPECT_EQ(trace.back(), "c:disable");
    EXPECT_EQ(engine.updaterCount(), 0u);
}

TEST_F(EngineTest, AWaitShorterThanAFrameStillLastsOneFrame) {
    engine.NewScene("test");
    auto* r = engine.CreateObject("R")->AddComponent<Runner>();
    Frames(1);
    // The wait of 0.001 s is far shorter than a frame of 0.0167 s, so it would be over at once if
    // time alone counted.
    r->StartSequence(r->Game(0.001));
    // The sequence runs up to its first wait inside StartSequence, so the start frame is already
    // recorded here.
    long started = r->frames.at(0);
    Frames(1);
    ASSERT_EQ(r->frames.size(), 2u);
    EXPECT_EQ(r->frames[1], started + 1);
    // Zero seconds too.
    r->StartSequence(r->Game(0));
    // The third entry is the start of the second sequence. A zero wait that did not suspend would
    // already have added a fourth.
    EXPECT_EQ(r->frames.size(), 3u);
    Frames(1);
    EXPECT_EQ(r->frames.size(), 4u);
}

TEST_F(EngineTest, GameSecondsStretchWithTheTimeScaleButRealSecondsDoNot) {
    engine.NewScene("test");
    auto* r = engine.CreateObject("R")->AddComponent<Runner>();
    engine.clock().SetTimeScale(0.25f);
    Frames(1);
    // Taken after one frame has run, so the waits are counted from frame 1 and not from 0.
    long start = engine.clock().frameCount();
    // At scale 0.25 a frame of 1/60 s gives 1/240 game second. The real wait of 0.5 s takes 30
    // frames and the game wait of the same length takes 120.
    r->StartSequence(r->Real(0.5));
    r->StartSequence(r->Game(0.5));
    Frames(30);
    // Real: 30 frames of 1/60 s. Game: not yet (only 0.125 game seconds passed).
    ASSERT_EQ(r->finished, 1);
    EXPECT_EQ(r->frames.back(), start + 30);
    // Takes off the frame that ran before the sequences started: 30 frames of 1/240 s are 0.125 s.
    EXPECT_NEAR(engine.clock().time() - 0.25 / 60, 0.125, 1e-6);
    Frames(90);
    EXPECT_EQ(r->finished, 2);
    EXPECT_EQ(r->frames.back(), start + 120);
}

TEST_F(EngineTest, EndOfFrameResumesInTheSameFrameAndNextFrameInTheNext) {
    engine.NewScene("test");
    auto* r = engine.CreateObject("R")->AddComponent<Runner>();
    Frames(1);
    r->StartSequence(r->EndThenNext());
    // Started between two frames, the sequence waits for the end of the coming frame and not the
    // one just finished.
    EXPECT_TRUE(r->frames.empty());
    Frames(1);
    ASSERT_EQ(r->frames.size(), 1u);
    Frames(1);
    ASSERT_EQ(r->frames.size(), 2u);
    EXPECT_EQ(r->frames[1], r->frames[0] + 1);
}

TEST_F(EngineTest, WhileAndPhysicsStepWaits) {
    engine.NewScene("test");
    auto* r = engine.CreateObject("R")->AddComponent<Runner>();
    r->StartSequence(r->WaitWhileFlag());
    Frames(3);
    EXPECT_TRUE(r->frames.empty());
    // The change does not resume the sequence by itself; the condition is tested again during the
    // next frame.
    r->flag = false;
    Frames(1);
    EXPECT_EQ(r->frames.size(), 1u);
}

TEST_F(EngineTest, APhysicsStepWaitEndsWithTheNextStepOfPointZeroTwoGameSeconds) {
    Engine e;  // fresh accumulator
    e.store().OpenInMemory();
    e.NewScene("test");
    auto* r = e.CreateObject("R")->AddComponent<Runner>();
    // This frame runs before the wait begins, but its 0.005 s still counts towards the next
    // physics step. The step therefore falls in frame 4, three frames after the start of the
    // sequence.
    e.Frame(0.005);
    r->StartSequence(r->Physics());
    e.Frame(0.005);
    e.Frame(0.005);
    EXPECT_TRUE(r->frames.empty());
    e.Frame(0.005);  // 0.02 game seconds owed: one step, the wait ends in this frame
    ASSERT_EQ(r->frames.size(), 1u);
    EXPECT_EQ(r->frames[0], 4);
}

TEST_F(EngineTest, ASequenceStopsWithItsOwnerDestroyedOrDeactivated) {
    engine.NewScene("test");
    SceneObject* a = engine.CreateObject("A");
    auto* ra = a->AddComponent<Runner>();
    SceneObject* b = engine.CreateObject("B");
    auto* rb = b->AddComponent<Runner>();
    // Nothing is recorded before the first wait, so after two frames each list holds exactly two
    // entries.
    ra->StartSequence(ra->Forever());
    rb->StartSequence(rb->Forever());
    Frames(2);
    EXPECT_EQ(ra->frames.size(), 2u);
    // Deactivation ends the sequence for good rather than pausing it, so the list stays at 2 even
    // after the object is active again.
    b->SetActive(false);
    Frames(2);
    EXPECT_EQ(rb->frames.size(), 2u);
    b->SetActive(true);  // does not come back
    Frames(1);
    EXPECT_EQ(rb->frames.size(), 2u);
    // From the end of the next frame ra points to a destroyed component, so the test asks the
    // scheduler and no longer looks at ra.
    engine.Destroy(a);
    Frames(1);  // destroyed at the end of this frame, after resuming once more
    size_t n = engine.scheduler().runningCount();
    Frames(2);
    // Zero covers both sequences: the one whose owner was destroyed and the one whose owner was
    // switched off.
    EXPECT_EQ(n, 0u);
}

TEST_F(EngineTest, RefsTestAbsentAfterDestructionAndAfterASceneLoad) {
    engine.SetSceneBuilder([](const std::string& name, Scene& s) {
        s.CreateObject(name + "-root");
        return std::string();
    });
    engine.LoadSceneNow("one");
    SceneObject* o = engine.activeScene().Find("one-root");
    ASSERT_NE(o, nullptr);
    // The raw pointers are useless once the object is gone, but a Ref can still be asked. The test
    // takes one each to the object, a component and its transform, since all three go together.
    Ref<SceneObject> ro(o);
    auto* q = o->AddComponent<Quiet>();
    Ref<Quiet> rq(q);
    Ref<Transform> rt(&o->transform());
    SceneObject* keep = engine.CreateObject("Keep");
    // The control case: without an object that survives, references that simply turned empty on
    // each load would pass.
    engine.DontDestroyOnLoad(keep);
    Ref<SceneObject> rk(keep);
    EXPECT_TRUE(ro && rq && rt);
    // The load is carried out during the next frame, which is why a frame follows before the
    // checks.
    engine.LoadScene("two");
    Frames(1);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rq);
    EXPECT_FALSE(rt);
    EXPECT_TRUE(rk);
    EXPECT_EQ(engine.activeScene().name(), "two");
    // Counts the immediate load of "one" and the deferred load of "two".
    EXPECT_EQ(engine.sceneLoadCount(), 2);

    SceneObject* d = engine.CreateObject("D");
    Ref<SceneObject> rd(d);
    engine.DestroyImmediate(d);
    EXPECT_FALSE(rd);
}

TEST_F(EngineTest, DestructionAtEndOfFrameAfterADelayAndAtOnce) {
    engine.NewScene("test");
    SceneObject* a = engine.CreateObject("A");
    Add<Probe>(a, "a");
    SceneObject* b = engine.CreateObject("B");
    Add<Probe>(b, "b");
    Ref<SceneObject> ra(a), rb(b);
    engine.Destroy(a);
    EXPECT_TRUE(ra);  // still there until the end of the frame
    // Asked for before the first frame, so 0.5 s is 30 frames of 1/60 s: b is still there after 1
    // + 28 frames and gone after one more.
    engine.Destroy(b, 0.5f);
    Frames(1);
    EXPECT_FALSE(ra);
    EXPECT_TRUE(rb);
    Frames(28);
    EXPECT_TRUE(rb);
    Frames(1);  // 0.5 game seconds have passed
    EXPECT_FALSE(rb);
    auto it = std::find(trace.begin(), trace.end(), "a:destroy");
    EXPECT_NE(it, trace.end());
    // The two notes are neighbours, so nothing else ran between disabling and destroying the
    // component.
    EXPECT_EQ(*(it - 1), "a:disable");
}

TEST_F(EngineTest, InstantiateClonesATemplateAndStartsItBeforeItsFirstFrame) {
    engine.NewScene("test");
    Template t("Gem");
    t.root().transform().SetLocalScale(vec3(2));
    SceneObject* child = t.CreateObject("Sparkle");
    child->transform().SetLocalPosition(vec3(0, 1, 0));
    // The probe belongs to the template, so neither adding it nor setting its id writes a note.
    // The clone takes over the id, which is how its notes can be recognised.
    auto* p = child->AddComponent<Probe>();
    p->id = "clone";
    SceneObject* parent = engine.CreateObject("Parent");
    parent->transform().SetPosition(vec3(10, 0, 0));
    // The position is a world position even with a parent: 5 under a parent at 10 gives a local x
    // of -5.
    SceneObject* o = engine.Instantiate(t, vec3(5, 0, 0), quat(1, 0, 0, 0), &parent->transform());
    // Creation and enabling happen inside Instantiate; the start waits for the next frame and
    // comes before the first update.
    EXPECT_EQ(trace, (std::vector<std::string>{"clone:create", "clone:enable"}));
    EXPECT_EQ(o->transform().parent(), &parent->transform());
    EXPECT_FLOAT_EQ(o->transform().position().x, 5);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, -5);
    Transform* sparkle = o->transform().Find("Sparkle");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_FLOAT_EQ(sparkle->position().y, 2);  // scaled by the root's scale 2
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"clone:create", "clone:enable", "clone:start", "clone:update"}));
    // The prototype never runs.
    EXPECT_FALSE(p->isActiveAndEnabled());
}

TEST_F(EngineTest, AsyncLoadWaitsForActivationAndLoadTime) {
    EngineConfig cfg;
    cfg.asyncLoadSeconds = 0.5;
    Engine e(cfg);
    e.store().OpenInMemory();
    e.SetSceneBuilder([](const std::string&, Scene& s) {
        s.CreateObject("x");
        return std::string();
    });
    e.NewScene("loading");
    auto op = e.LoadSceneAsync("game");
    // Activation needs both the load time and this permission. The 60 frames make one second,
    // twice the load time, so the permission alone is holding the scene back.
    op->allowSceneActivation = false;
    for (int i = 0; i < 60; ++i) e.Frame(1.0 / 60);
    EXPECT_EQ(e.activeScene().name(), "loading");
    EXPECT_FALSE(op->isDone);
    op->allowSceneActivation = true;
    // The load time is long over, so a single frame is enough once permission is given.
    e.Frame(1.0 / 60);
    EXPECT_EQ(e.activeScene().name(), "game");
    EXPECT_TRUE(op->isDone);
}

TEST_F(EngineTest, AFailedLoadKeepsTheCurrentSceneAndSaysSo) {
    engine.SetSceneBuilder([](const std::string& name, Scene& s) {
        // A text that is not empty marks the load as failed, and the engine puts it into its
        // warning together with the scene's name.
        if (name == "broken") return std::string("scenes/broken.json: unexpected end of input");
        s.CreateObject("ok");
        return std::string();
    });
    engine.LoadSceneNow("good");
    engine.LoadScene("broken");
    Frames(1);
    EXPECT_EQ(engine.activeScene().name(), "good");
    EXPECT_TRUE(engine.log().ContainsWarning(
        "Scene \"broken\" could not be loaded: scenes/broken.json: unexpected end of input"));
}

TEST_F(EngineTest, AFailedLoadDuringPlayIsHandedToTheHookOnce) {
    engine.SetSceneBuilder([](const std::string& name, Scene& s) {
        if (name == "broken") return std::string("scenes/broken.json: unexpected end of input");
        s.CreateObject("ok");
        return std::string();
    });
    std::vector<std::string> failures;
    // The hook receives the scene name and the error separately; joining them lets one comparison
    // check both.
    engine.onSceneLoadFailed = [&](const std::string& name, const std::string& error) {
        failures.push_back(name + " | " + error);
    };
    const std::string told = "broken | scenes/broken.json: unexpected end of input";
    // A load at once returns its error and leaves the hook alone.
    EXPECT_NE(engine.LoadSceneNow("broken"), "");
    EXPECT_EQ(failures, std::vector<std::string>{});
    engine.LoadSceneNow("good");
    struct Case {
        const char* how;
        // Keeps the way of asking as a call, so both kinds of deferred load go through the same
        // checks.
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"at the end of the frame", [&] { engine.LoadScene("broken"); }},
        {"in the background", [&] { engine.LoadSceneAsync("broken"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        failures.clear();
        c.ask();
        // Three frames leave time for either kind of load to fail and for a repeated call of the
        // hook to show up.
        Frames(3);
        EXPECT_EQ(failures, std::vector<std::string>{told});
        EXPECT_EQ(engine.activeScene().name(), "good");
    }
}

TEST(EulerConvention, ZFirstThenXThenY) {
    // A roll of 90 about z then a yaw of 90 about y: x axis goes to y, then stays (y is the yaw axis).
    quat q = EulerToQuat(vec3(0, 90, 90));
    vec3 x = q * vec3(1, 0, 0);
    EXPECT_NEAR(x.y, 1, 1e-5);
    vec3 z = q * vec3(0, 0, 1);
    EXPECT_NEAR(z.x, 1, 1e-5);  // forward yawed to +x
    struct Case {
        vec3 e;
    } cases[] = {{{10, 20, 30}}, {{350, 45, 90}}, {{0, 270, 0}}, {{80, 10, 200}}};
    for (auto& c : cases) {
        vec3 back = QuatToEuler(EulerToQuat(c.e));
        // Compares rotations instead of angles, because different angles can mean the same turn:
        // 350 and -10 about x, for instance. A quaternion and its negative are also the same
        // rotation, hence the absolute value of the dot product.
        quat a = EulerToQuat(c.e), b = EulerToQuat(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5) << c.e.x << "," << c.e.y << "," << c.e.z;
    }
}

}  // namespace

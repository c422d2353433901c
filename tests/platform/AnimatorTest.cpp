// The animator: parameters, transitions (conditions, triggers, exit time),
// clip time on the game clock and animation events that call operations of
// the components on the animator's object.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/animation/AnimationClasses.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathClasses.h"

using namespace gr;

namespace {

// Receives animation events and notes them.
class Probe : public Component {
    GR_COMPONENT(Probe, 0)
public:
    std::string id = "probe";
    // Borrowed from the fixture; while it is null, calls to the probe leave no note.
    std::vector<std::string>* notes = nullptr;
    Animator* jumpWith = nullptr;  // Jump plays "Idle" on it

    static void Describe(TypeBuilder<Probe>& t) {
        // Animation events find their operation by these strings, so the names written in the
        // clips below must match them. The signatures differ: Hit takes the event's int, Ping,
        // Jump and Vanish take nothing and are called without it, and Say takes text, which an
        // event cannot supply.
        t.Op("Hit", &Probe::Hit).Op("Ping", &Probe::Ping).Op("Say", &Probe::Say).Op("Jump", &Probe::Jump).Op(
            "Vanish", &Probe::Vanish);
    }
    void Hit(int n) { Note("Hit " + std::to_string(n)); }
    void Ping() { Note("Ping"); }
    void Say(const std::string& s) { Note("Say " + s); }
    void Jump() {
        Note("Jump");
        // Used unchecked, so jumpWith must be set before an event can call Jump. The call arrives
        // while the animator is still working through its events, which is the reentrant case the
        // jump test needs.
        jumpWith->Play("Idle");
    }
    void Vanish() {
        Note("Vanish");
        // This destroys the object that owns both this component and the calling animator, so it
        // has to be the last statement: no member may be touched after it.
        engine().DestroyImmediate(&object());
    }

private:
    void Note(const std::string& what) {
        // The id prefix tells several probes on one list apart, so the order of the notes also
        // shows the order in which the components were called.
        if (notes) notes->push_back(id + ": " + what);
    }
};

// Events are given as brace lists of time, operation name and int argument, as in {0.5f, "Hit",
// 7}. They need not be sorted by time.
AnimationClip Clip(float length, bool loop, std::vector<AnimEvent> events = {}) {
    AnimationClip c;
    c.length = length;
    c.loop = loop;
    c.events = std::move(events);
    return c;
}

// Puts the clip directly into the state's motion. A state can instead name one of the controller's
// clips through its clip field, as the tests for broken parts and for content do.
AnimatorState State(std::string name, AnimationClip clip, float speed = 1) {
    AnimatorState s;
    s.name = std::move(name);
    s.motion = std::move(clip);
    s.speed = speed;
    return s;
}

// With the defaults the transition depends on its conditions alone. An exit time of 1 is the
// normalized time at the end of one pass of the clip. The names are stored as text and not looked
// up here, so a test can build a transition to a state that does not exist.
AnimatorTransition Transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                              bool hasExitTime = false, float exitTime = 1) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.hasExitTime = hasExitTime;
    t.exitTime = exitTime;
    return t;
}

// One object carries both the probe and the animator, so the animator's events end up in notes.
// Tests fill the controller after SetUp has assigned it; that works because both pointers share
// one instance and no frame has run yet.
class AnimatorTest : public ::testing::Test {
protected:
    static constexpr double kDt = 0.125;  // exact in binary, so event times fall on frames exactly

    void SetUp() override {
        RegisterAnimationClasses(registry);
        RegisterPathClasses(registry);
        registry.AddComponent<Probe>();
        engine.SetRegistry(&registry);
        engine.NewScene("anim");
        body = engine.CreateObject("Form");
        probe = body->AddComponent<Probe>();
        probe->notes = &notes;
        animator = body->AddComponent<Animator>();
        // The probe is added before the animator, so this link can be made only now.
        probe->jumpWith = animator;
        controller = std::make_shared<AnimatorController>();
        animator->controller = controller;
    }
    // At time scale 1 eight of these frames make one second. A count of 0 runs nothing, which the
    // event timing test relies on for an event due in the first frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    // Compares whole notes including the id prefix, so "probe: Hit 1" matches neither "probe: Hit
    // 10" nor the same call on another probe.
    int Count(const std::string& note) const {
        int n = 0;
        for (auto& s : notes)
            if (s == note) ++n;
        return n;
    }
    void AddParameter(std::string name, AnimatorParameterType type, float value = 0) {
        AnimatorParameter p;
        p.name = std::move(name);
        p.type = type;
        p.defaultValue = value;
        controller->parameters.push_back(p);
    }

    // Members are destroyed in reverse order, so the registry, declared before the engine that was
    // given its address, outlives it.
    Registry registry;
    Engine engine;
    SceneObject* body = nullptr;
    Probe* probe = nullptr;
    Animator* animator = nullptr;
    std::shared_ptr<AnimatorController> controller;
    std::vector<std::string> notes;
};

TEST_F(AnimatorTest, AnEventCallsItsOperationOncePerPassOfItsTime) {
    // The counts follow from 20 frames being 2.5 s. A looping event at 0.5 is due at 0.5, 1.5 and
    // 2.5 s, so 3 calls; at 0 it is due at 0, 1 and 2 s, also 3; at 1 it is due at 1 and 2 s, so
    // 2. A clip that does not loop passes each time once.
    struct Case {
        bool loop;
        float time;
        int firstFrame;      // frame (of 0.125 s) in which it first fires; 1 = the first frame
        int callsIn20Frames;  // 2.5 seconds of a 1 second clip
    } cases[] = {
        {true, 0.5f, 4, 3}, {true, 0.f, 1, 3},  {true, 1.f, 8, 2},
        {false, 0.5f, 4, 1}, {false, 0.f, 1, 1}, {false, 1.f, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop ? "looping" : "once") + " at " + std::to_string(c.time));
        notes.clear();
        // A new controller for each case makes the animator start over at time 0; otherwise the
        // frame counts would carry on from the case before.
        auto fresh = std::make_shared<AnimatorController>();
        fresh->states.push_back(State("Idle", Clip(1, c.loop, {{c.time, "Hit", 7}})));
        animator->controller = fresh;
        // Stops one frame short to show that the event is not early. For an event at 0.5 that is 3
        // frames, or 0.375 s.
        Frames(c.firstFrame - 1);
        EXPECT_EQ(Count("probe: Hit 7"), 0);
        Frames(1);
        EXPECT_EQ(Count("probe: Hit 7"), 1);
        // Brings the total to 20 frames: for firstFrame 4 these are 3 + 1 + 16.
        Frames(20 - c.firstFrame);
        EXPECT_EQ(Count("probe: Hit 7"), c.callsIn20Frames);
        EXPECT_EQ(notes.size(), static_cast<size_t>(c.callsIn20Frames));
    }
}

TEST_F(AnimatorTest, EventsFireInTimeOrderOnEveryEnabledComponentOfTheObjectOnly) {
    // The list is out of time order and has two events at 0.3. The expected notes show that events
    // are sorted by time, that equal times keep their listed order, and that each event reaches
    // all its receivers before the next event starts.
    controller->states.push_back(State(
        "Idle", Clip(1, false, {{0.6f, "Hit", 2}, {0.3f, "Hit", 1}, {0.3f, "Ping", 0}, {0.4f, "Say", 5}})));
    // Added after the animator, yet still called: what counts is being on the same object, and the
    // components are called in the order they were added.
    auto* second = body->AddComponent<Probe>();
    second->id = "second";
    second->notes = &notes;
    auto* off = body->AddComponent<Probe>();
    off->id = "off";
    off->notes = &notes;
    off->SetEnabled(false);
    // This probe sits on a child object, so a note from it would mean that events travel down the
    // hierarchy.
    auto* child = engine.CreateObject("Child", &body->transform())->AddComponent<Probe>();
    child->id = "child";
    child->notes = &notes;

    engine.Frame(1.0);  // one step over every event
    EXPECT_EQ(notes, (std::vector<std::string>{"probe: Hit 1", "second: Hit 1", "probe: Ping", "second: Ping",
                                               "probe: Hit 2", "second: Hit 2"}));
    // "Say" takes a text: animation events pass ints, so it is skipped with a warning.
    EXPECT_TRUE(engine.log().ContainsWarning("Animator: Probe.Say does not take an int; the animation event skips it"));
}

TEST_F(AnimatorTest, ATriggerEntersAStateOnceAndTheExitTimeLeadsBack) {
    AddParameter("ATTACK", AnimatorParameterType::Trigger);
    controller->states.push_back(State("Idle", Clip(1, true)));
    controller->states.push_back(State("Attack", Clip(0.5f, false, {{0, "Hit", 1}})));
    // The threshold of 0 plays no part here, since If looks only at whether the trigger is set.
    controller->transitions.push_back(Transition("Idle", "Attack", {{"ATTACK", AnimatorConditionMode::If, 0}}));
    controller->transitions.push_back(Transition("Attack", "Idle", {}, true, 1));

    Frames(2);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetTrigger("ATTACK");
    EXPECT_TRUE(animator->GetBool("ATTACK"));
    // The transition and the first step of the new state happen in the same frame: Attack is
    // entered and already moves 0.125 s, which passes its event at 0.
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Attack");
    EXPECT_FALSE(animator->GetBool("ATTACK"));  // used up
    EXPECT_EQ(Count("probe: Hit 1"), 1);
    // With the entering frame this makes 4 x 0.125 = 0.5 s. Attack is still current because the
    // exit time is tested before the clip advances, when the normalized time was 0.75; the next
    // frame sees 1 and leaves.
    Frames(3);  // 0.5 s in: normalized time 1
    EXPECT_EQ(animator->currentState(), "Attack");
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.f);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    Frames(8);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(Count("probe: Hit 1"), 1);

    // A trigger no transition from the current state uses stays set until one does.
    Frames(1);
    animator->SetTrigger("ATTACK");
    Frames(1);
    ASSERT_EQ(animator->currentState(), "Attack");
    animator->SetTrigger("ATTACK");
    // Three frames finish the 0.5 s clip and leave two for the way back to Idle and into Attack
    // again on the waiting trigger. The third Hit comes from that second entry.
    Frames(5);
    EXPECT_EQ(animator->currentState(), "Attack");  // back to Idle, and at once into Attack again
    EXPECT_EQ(Count("probe: Hit 1"), 3);
    animator->ResetTrigger("ATTACK");
    EXPECT_FALSE(animator->GetBool("ATTACK"));
}

TEST_F(AnimatorTest, ABoolParameterSwitchesStatesBothWays) {
    AddParameter("MOVE", AnimatorParameterType::Bool);
    controller->states.push_back(State("Idle", Clip(1, true)));
    // The event at 0 marks each start of Run. The test stays in Run for 4 frames, half of the 1 s
    // loop, so a second Ping could come only from a restart and not from the clip wrapping round.
    controller->states.push_back(State("Run", Clip(1, true, {{0, "Ping", 0}})));
    controller->transitions.push_back(Transition("Idle", "Run", {{"MOVE", AnimatorConditionMode::If, 0}}));
    controller->transitions.push_back(Transition("Run", "Idle", {{"MOVE", AnimatorConditionMode::IfNot, 0}}));

    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetBool("MOVE", true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Run");
    Frames(3);
    EXPECT_EQ(animator->currentState(), "Run");  // the bool stays true: no restart
    EXPECT_EQ(Count("probe: Ping"), 1);
    EXPECT_TRUE(animator->GetBool("MOVE"));
    animator->SetBool("MOVE", false);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, EachConditionModeComparesItsParameter) {
    // Each row sets one parameter to value and expects the move from A to B just when the
    // condition holds. The rows where value equals threshold pin down that Greater and Less are
    // strict: 0.5 is neither greater nor less than 0.5.
    struct Case {
        AnimatorParameterType type;
        AnimatorConditionMode mode;
        float threshold;
        float value;
        bool moves;
    } cases[] = {
        {AnimatorParameterType::Bool, AnimatorConditionMode::If, 0, 1, true},
        {AnimatorParameterType::Bool, AnimatorConditionMode::If, 0, 0, false},
        {AnimatorParameterType::Bool, AnimatorConditionMode::IfNot, 0, 0, true},
        {AnimatorParameterType::Bool, AnimatorConditionMode::IfNot, 0, 1, false},
        {AnimatorParameterType::Float, AnimatorConditionMode::Greater, 0.5f, 0.75f, true},
        {AnimatorParameterType::Float, AnimatorConditionMode::Greater, 0.5f, 0.5f, false},
        {AnimatorParameterType::Float, AnimatorConditionMode::Less, 0.5f, 0.25f, true},
        {AnimatorParameterType::Float, AnimatorConditionMode::Less, 0.5f, 0.5f, false},
        {AnimatorParameterType::Int, AnimatorConditionMode::Equals, 3, 3, true},
        {AnimatorParameterType::Int, AnimatorConditionMode::Equals, 3, 4, false},
        {AnimatorParameterType::Int, AnimatorConditionMode::NotEqual, 3, 4, true},
        {AnimatorParameterType::Int, AnimatorConditionMode::NotEqual, 3, 3, false},
        {AnimatorParameterType::Int, AnimatorConditionMode::Greater, 3, 4, true},
        {AnimatorParameterType::Float, AnimatorConditionMode::Equals, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " mode "
                                          << static_cast<int>(c.mode) << " value " << c.value);
        auto k = std::make_shared<AnimatorController>();
        AnimatorParameter p;
        p.name = "P";
        p.type = c.type;
        k->parameters.push_back(p);
        k->states.push_back(State("A", Clip(1, true)));
        k->states.push_back(State("B", Clip(1, true)));
        k->transitions.push_back(Transition("A", "B", {{"P", c.mode, c.threshold}}));
        animator->controller = k;
        // The setters check the parameter's kind, so each type needs its own. They are called
        // before any frame has run with the new controller, whose parameters must therefore be
        // known as soon as it is assigned. No row uses Trigger.
        switch (c.type) {
            case AnimatorParameterType::Bool: animator->SetBool("P", c.value != 0); break;
            case AnimatorParameterType::Float: animator->SetFloat("P", c.value); break;
            case AnimatorParameterType::Int: animator->SetInteger("P", static_cast<int>(c.value)); break;
            case AnimatorParameterType::Trigger: break;
        }
        Frames(1);
        EXPECT_EQ(animator->currentState(), c.moves ? "B" : "A");
    }
    // A setter of the wrong kind or a mode the parameter does not take would log a warning, so an
    // empty log shows that each pairing in the table is accepted, Equals on a Float included.
    EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(AnimatorTest, TheFirstTransitionThatHoldsWinsAndAnyStateReentersOnlyByTrigger) {
    AddParameter("DANCE", AnimatorParameterType::Trigger);
    AddParameter("FALL", AnimatorParameterType::Bool);
    controller->states.push_back(State("Idle", Clip(1, true)));
    controller->states.push_back(State("Dance", Clip(1, true, {{0, "Ping", 0}})));
    controller->states.push_back(State("Fallen", Clip(1, true, {{0, "Hit", 9}})));
    // Order matters: this transition stands before the one to Dance, so it is taken when both hold
    // in the same frame.
    controller->transitions.push_back(Transition("Any", "Fallen", {{"FALL", AnimatorConditionMode::If, 0}}));
    controller->transitions.push_back(Transition("Any", "Dance", {{"DANCE", AnimatorConditionMode::If, 0}}));

    animator->SetTrigger("DANCE");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Dance");
    animator->SetTrigger("DANCE");  // from Any into itself: restarts, once
    // The first of these frames restarts Dance and uses up the trigger. Three frames are 0.375 s,
    // too short for the 1 s loop to wrap, so the second Ping belongs to the restart.
    Frames(3);
    EXPECT_EQ(Count("probe: Ping"), 2);
    animator->SetBool("FALL", true);
    animator->SetTrigger("DANCE");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Fallen");  // listed first
    EXPECT_TRUE(animator->GetBool("DANCE"));         // not used: the transition taken has no trigger
    // Without this the trigger, still set, would lead from Any into Dance in the next frame,
    // because the transition to Fallen does not re-enter its own state on a bool.
    animator->ResetTrigger("DANCE");
    Frames(3);
    EXPECT_EQ(animator->currentState(), "Fallen");
    EXPECT_EQ(Count("probe: Hit 9"), 1);  // the bool that stays true does not restart it
}

TEST_F(AnimatorTest, MissingNamesAreWarningsOnceAndChangeNothing) {
    AddParameter("MOVE", AnimatorParameterType::Bool);
    controller->states.push_back(State("Idle", Clip(1, true)));
    Frames(1);
    // With the GetBool below, seven calls name the same missing parameter, yet the log must hold
    // one warning. The setter and the trigger call share that text, so they share the single
    // report.
    for (int i = 0; i < 3; ++i) {
        animator->SetBool("NOPE", true);
        animator->SetTrigger("NOPE");
    }
    EXPECT_FALSE(animator->GetBool("NOPE"));
    EXPECT_EQ(animator->GetFloat("Speed"), 0.f);
    // The value is refused and not converted: MOVE still reads false at the end, although 2 would
    // count as true.
    animator->SetFloat("MOVE", 2);  // wrong kind
    animator->Play("Victory");
    Frames(2);
    EXPECT_EQ(engine.log().Count("Animator: no parameter \"NOPE\""), 1);
    EXPECT_TRUE(engine.log().ContainsWarning("Animator: no parameter \"Speed\""));
    EXPECT_TRUE(engine.log().ContainsWarning("Animator: parameter \"MOVE\" is a Bool, not a Float"));
    EXPECT_TRUE(engine.log().ContainsWarning("Animator: no state \"Victory\""));
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->GetBool("MOVE"));

    // Without a controller every name is missing, and nothing breaks.
    animator->controller.reset();
    animator->SetBool("MOVE", true);
    animator->Play("Idle");
    Frames(1);
    EXPECT_TRUE(engine.log().ContainsWarning("Animator: no parameter \"MOVE\""));
    EXPECT_EQ(animator->currentState(), "");
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndFiresNothing) {
    controller->states.push_back(State("Idle", Clip(1, true, {{0, "Ping", 0}, {0.5f, "Hit", 1}})));
    animator->SetEnabled(false);
    // 2.5 s would be enough for both events several times over. Time spent disabled is not caught
    // up later either: once enabled, the clip starts at 0 and needs the full 4 frames to reach
    // 0.5.
    Frames(20);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(animator->normalizedTime(), 0.f);
    animator->SetEnabled(true);
    Frames(4);
    EXPECT_EQ(notes, (std::vector<std::string>{"probe: Ping", "probe: Hit 1"}));
    animator->SetEnabled(false);
    Frames(20);
    EXPECT_EQ(notes.size(), 2u);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);  // kept for when it is enabled again
}

// A frame advances the clip by 0.125 x timeScale x speed, and the event lies at 0.5. With time
// scale 0.25 and speed 0.5 that is 0.015625 a frame, so it fires in frame 32; with 1 and 2 it is
// 0.25, so frame 2.
TEST_F(AnimatorTest, TheGameTimeScaleAndTheStateSpeedSetTheClipRate) {
    struct Case {
        float timeScale;
        float speed;
        int frame;  // frame in which the event at 0.5 fires
    } cases[] = {{1, 1, 4}, {0.5f, 1, 8}, {1, 2, 2}, {0.5f, 2, 4}, {0.25f, 0.5f, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "time scale " << c.timeScale << " speed " << c.speed);
        notes.clear();
        auto k = std::make_shared<AnimatorController>();
        k->states.push_back(State("Idle", Clip(1, false, {{0.5f, "Hit", 1}}), c.speed));
        animator->controller = k;
        engine.clock().SetTimeScale(c.timeScale);
        Frames(c.frame - 1);
        EXPECT_TRUE(notes.empty());
        // One frame before the event the clip must lie exactly one step short of 0.5, for example
        // at 0.25 for time scale 1 and speed 2.
        EXPECT_NEAR(animator->normalizedTime(), 0.5 - kDt * c.timeScale * c.speed, 1e-6);
        Frames(1);
        EXPECT_EQ(notes.size(), 1u);
    }
    // At time scale 0 frames still run but game time does not move, so the clip holds its
    // position.
    engine.clock().SetTimeScale(0);
    float before = animator->normalizedTime();
    Frames(10);
    EXPECT_EQ(animator->normalizedTime(), before);
}

TEST_F(AnimatorTest, AnEventThatJumpsOrDestroysStopsTheRestOfTheWindow) {
    controller->states.push_back(State("Idle", Clip(1, true)));
    controller->states.push_back(State("Combo", Clip(1, false, {{0.1f, "Jump", 0}, {0.2f, "Hit", 1}})));
    animator->Play("Combo");
    // One step of 0.5 s covers both events. Jump at 0.1 switches to Idle, and the Hit at 0.2 must
    // be dropped because it belongs to the state just left.
    engine.Frame(0.5);
    EXPECT_EQ(notes, (std::vector<std::string>{"probe: Jump"}));
    EXPECT_EQ(animator->currentState(), "Idle");

    controller->states.push_back(State("Gone", Clip(1, false, {{0.1f, "Vanish", 0}, {0.2f, "Hit", 2}})));
    // The state was added after the animator had already played this controller, so it is rebound
    // before Play asks for the new name.
    animator->Rebind();
    animator->Play("Gone");
    // The Ref turns false when its object is destroyed, which makes it usable after the frame. The
    // fixture's body, probe and animator are plain pointers and must not be used from then on.
    Ref<SceneObject> held(body);
    engine.Frame(0.5);
    EXPECT_EQ(notes.back(), "probe: Vanish");
    EXPECT_FALSE(held);
    // A further frame shows that nothing of the destroyed animator keeps running and that Hit 2
    // does not arrive late.
    engine.Frame(0.5);
    EXPECT_EQ(notes.back(), "probe: Vanish");
}

TEST_F(AnimatorTest, AnEventNoComponentOffersIsToldOnce) {
    controller->states.push_back(State("Idle", Clip(0.25f, true, {{0, "Punch", 3}})));
    // Eight frames are 1 s, or four passes of the 0.25 s clip, so the event comes due repeatedly
    // while the log must hold a single warning.
    Frames(8);
    EXPECT_EQ(engine.log().Count("Animator: no component of \"Form\" offers \"Punch\""), 1);
}

TEST_F(AnimatorTest, AClonedAnimatorStartsAfreshInTheDefaultState) {
    controller->states.push_back(State("Idle", Clip(1, true)));
    controller->states.push_back(State("Victory", Clip(1, true, {{0, "Ping", 0}})));
    animator->Play("Victory");
    Frames(2);
    // The copy shares the controller but not the playback position. Its state is asked for before
    // it has run a frame, so the default state, here the first one, must already be reported.
    SceneObject* copy = engine.Instantiate(*body, vec3(0), quat(1, 0, 0, 0));
    auto* cloned = copy->GetComponent<Animator>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->controller, controller);
    EXPECT_EQ(cloned->currentState(), "Idle");
    EXPECT_EQ(animator->currentState(), "Victory");
}

TEST_F(AnimatorTest, BrokenControllerPartsAreToldOnceAndLeftOut) {
    AddParameter("MOVE", AnimatorParameterType::Bool);
    AddParameter("Speed", AnimatorParameterType::Float);
    // This controller holds one mistake for each line of the wanted list. They are reported in a
    // fixed order: states first, then the default state, then transitions by their index.
    controller->states.push_back(State("Idle", Clip(1, true, {{2, "Hit", 1}})));
    controller->states.push_back(State("Idle", Clip(1, true)));
    AnimatorState named;
    named.name = "Run";
    named.clip = "run";
    controller->states.push_back(named);
    controller->defaultState = "Start";
    controller->transitions.push_back(Transition("Idle", "Nowhere", {{"MOVE", AnimatorConditionMode::If, 0}}));
    controller->transitions.push_back(Transition("Idle", "Run", {}));
    controller->transitions.push_back(Transition("Idle", "Run", {{"MOVE", AnimatorConditionMode::Greater, 0}}));
    controller->transitions.push_back(Transition("Idle", "Run", {{"Jump", AnimatorConditionMode::If, 0}}));
    std::vector<std::string> problems = controller->Problems();
    const char* wanted[] = {
        "state \"Idle\" motion: event \"Hit\" at 2 lies outside 0..1 and never fires",
        "two states are named \"Idle\"",
        "state \"Run\" plays clip \"run\", which the controller does not have",
        "default state \"Start\" does not exist; the first state is used",
        "transition 0 (\"Idle\" to \"Nowhere\"): no state \"Nowhere\" to enter",
        "transition 1 (\"Idle\" to \"Run\") has neither conditions nor an exit time and never fires",
        "transition 2 (\"Idle\" to \"Run\"): parameter \"MOVE\" is a bool or trigger and takes If or IfNot",
        "transition 3 (\"Idle\" to \"Run\"): no parameter \"Jump\"; the condition never holds",
    };
    // Stops here if the counts differ, since the loop below indexes wanted by the size of
    // problems.
    ASSERT_EQ(problems.size(), std::size(wanted));
    for (size_t i = 0; i < problems.size(); ++i) EXPECT_EQ(problems[i], wanted[i]);

    Frames(16);
    EXPECT_EQ(animator->currentState(), "Idle");  // nothing holds; the broken ones are left out
    EXPECT_TRUE(notes.empty());
    // A second animator on the same controller must not repeat the report, so the count stays at
    // 1.
    auto other = body->AddComponent<Animator>();
    other->controller = controller;
    Frames(1);
    EXPECT_EQ(engine.log().Count(std::string("AnimatorController \"(made in code)\": ") + wanted[1]), 1);
}

TEST_F(AnimatorTest, AControllerReadFromContentPlaysAsAuthored) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path root = fs::temp_directory_path() / ("gr_anim_" + std::to_string(::getpid()));
    fs::create_directories(root / "anim");
    // The stream is a temporary and closes at the end of the statement, so the file is completely
    // written before the loader reads it.
    std::ofstream(root / "anim" / "runner.json") << R"({
        "type": "AnimatorController",
        "parameters": [{"name": "MOVE", "type": "Bool"}, {"name": "POSE", "type": "Trigger"},
                       {"name": "DanceFact", "type": "Float", "default": 2}],
        "clips": [{"name": "run", "length": 0.5, "events": [{"time": 0.25, "op": "Hit", "arg": 4}]}],
        "states": [{"name": "Idle", "motion": {"length": 1}}, {"name": "Run", "clip": "run"},
                   {"name": "Pose", "motion": {"length": 1, "loop": false}, "speed": 2}],
        "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "MOVE", "mode": "If"}]},
                        {"from": "Any", "to": "Pose", "conditions": [{"parameter": "POSE", "mode": "If"}],
                         "duration": 0.25}],
        "defaultState": "Idle"
    })";
    std::ofstream(root / "anim" / "bad.json")
        << R"({"type": "AnimatorController", "parameters": [{"name": "X", "type": "Boolean"}]})";
    ContentLoader loader(engine, registry, root.string());
    std::string error;
    auto loaded = loader.LoadAsset<AnimatorController>("anim/runner.json", error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(loaded->Problems().empty());
    EXPECT_EQ(loaded->parameters[1].type, AnimatorParameterType::Trigger);

    animator->controller = loaded;
    // The authored default can be read as soon as the controller is assigned, before any frame.
    EXPECT_EQ(animator->GetFloat("DanceFact"), 2.f);
    animator->SetBool("MOVE", true);
    // Run is entered in the first frame and is 0.25 s in after the second, which carries it past
    // its event.
    Frames(2);
    EXPECT_EQ(animator->currentState(), "Run");
    EXPECT_EQ(Count("probe: Hit 4"), 1);
    animator->SetTrigger("POSE");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Pose");
    EXPECT_EQ(animator->previousState(), "Run");
    // The blend has run 0.125 of its 0.25 s, so its weight is 0.5. The state's speed of 2 does not
    // hasten it but does double the clip's step, giving a normalized time of 0.125 x 2 = 0.25.
    EXPECT_FLOAT_EQ(animator->blendWeight(), 0.5f);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f);

    // An unknown enum name fails the whole load, and the error quotes the offending text.
    EXPECT_FALSE(loader.LoadAsset<AnimatorController>("anim/bad.json", error));
    EXPECT_NE(error.find("unknown value \"Boolean\""), std::string::npos) << error;
    fs::remove_all(root);
}

}  // namespace

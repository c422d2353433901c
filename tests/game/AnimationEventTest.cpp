// The animation event relay: a clip's numbered event fires the wired event at
// that position, and numbers outside the list fire nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/AnimationEventListner.h"
#include "flow/GameClasses.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"

using namespace gr;

namespace {

// Builds a scene with one relay whose three events append their own index to `fired`, so a test
// reads both which events ran and in what order. The scene is not started here; each test does
// that once its own set-up is complete.
class AnimationEventTest : public ::testing::Test {
protected:
    AnimationEventTest() {
        RegisterGameClasses(registry);
        engine.SetRegistry(&registry);
        scene = &engine.NewScene("Relay", false);
        object = scene->CreateObject("Boss");
        relay = object->AddComponent<AnimationEventListner>();
        // Three wired events, each noting its number.
        for (int i = 0; i < 3; ++i) {
            relay->events.emplace_back();
            // The index is captured by value, so each listener keeps its own number after the loop
            // ends.
            relay->events.back().AddListener([this, i] { fired.push_back(i); });
        }
    }

    Engine engine;
    Registry registry;
    Scene* scene = nullptr;
    SceneObject* object = nullptr;
    AnimationEventListner* relay = nullptr;
    std::vector<int> fired;
};

// Event 0 arrives twice and is noted twice: repeats are not merged.
TEST_F(AnimationEventTest, ANumberFiresTheEventAtThatPositionEachTimeItArrives) {
    engine.StartScene(*scene);
    relay->ReceiveEvent(2);
    EXPECT_EQ(fired, std::vector<int>({2}));
    relay->ReceiveEvent(0);
    relay->ReceiveEvent(0);
    EXPECT_EQ(fired, std::vector<int>({2, 0, 0}));
}

TEST_F(AnimationEventTest, NumbersOutsideTheListFireNothingAndAreLogged) {
    engine.StartScene(*scene);
    // With three events the valid numbers are 0 to 2, so 3 is the first past the end and -1 the
    // first before the start.
    relay->ReceiveEvent(3);
    relay->ReceiveEvent(-1);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(engine.log().ContainsWarning("AnimationEventListner \"Boss\": event 3 is out of range (3 events)"));
    EXPECT_TRUE(engine.log().ContainsWarning("AnimationEventListner \"Boss\": event -1 is out of range (3 events)"));
}

TEST_F(AnimationEventTest, AClipEventReachesTheRelayThroughTheAnimator) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState strike;
    strike.name = "Strike";
    strike.loop = false;
    strike.motion.length = 0.5f;
    strike.motion.loop = false;
    // The event sits at 0.25 seconds, halfway through the clip, and carries number 1 to the
    // operation named ReceiveEvent.
    strike.motion.events.push_back({0.25f, "ReceiveEvent", 1});
    controller->states.push_back(strike);
    object->AddComponent<Animator>()->controller = controller;
    engine.StartScene(*scene);
    // Ten frames of 0.02 reach 0.2 seconds, still short of the event.
    for (int i = 0; i < 10; ++i) engine.Frame(0.02);
    EXPECT_TRUE(fired.empty());
    // Ten more reach 0.4 seconds, past the event but before the clip's end at 0.5, so exactly one
    // firing is expected.
    for (int i = 0; i < 10; ++i) engine.Frame(0.02);
    EXPECT_EQ(fired, std::vector<int>({1}));
}

}  // namespace

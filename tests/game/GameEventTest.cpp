// Event channels: raising, counting and the detail lines, subscription order
// and its changes during a raise, the master switch, clearing, and listener
// components that subscribe while enabled.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "events/GameEvent.h"
#include "events/GameEventListener.h"
#include "flow/GameClasses.h"
#include "platform/components/ObjectSwitch.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"

using namespace gr;

namespace {

// One engine and one channel, plus a trace that callbacks write their names into. Comparing the
// whole trace checks in one step who was called, how often and in what order.
class GameEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.store().OpenInMemory();
        engine.NewScene("Test");
        // The channel is made directly and not loaded as content, so the fixture enables it by
        // hand. The clock it is given is the one the "Time :" stamps are read from.
        channel->OnAssetEnable();
        channel->UseClock(engine.clock());
    }
    // A callback that writes `name` into the trace.
    std::unique_ptr<CallbackEvent> Callback(const std::string& name) {
        // Callers keep the returned pointer for the whole test: the same object is passed to
        // UnSubscribe to name the entry to remove, and it must still exist when the channel is
        // raised.
        auto c = std::make_unique<CallbackEvent>();
        c->AddListener([this, name](std::any) { trace.push_back(name); });
        return c;
    }
    // A listener component on a new object, wired to the channel with a traced callback.
    GameEventListener* Listener(const std::string& name, bool active = true) {
        SceneObject* o = engine.CreateObject(name);
        // Set before the component is added, so that a listener on an inactive object is not
        // enabled even for a moment.
        o->SetActive(active);
        auto* l = o->AddComponent<GameEventListener>();
        GameEventData d;
        d.eventObject = channel;
        d.callBack.AddListener([this, name](std::any) { trace.push_back(name); });
        l->callBacks.push_back(std::move(d));
        // Attached again now that the entry exists (the component was enabled without it).
        if (active) {
            l->SetEnabled(false);
            l->SetEnabled(true);
        }
        return l;
    }
    Engine engine;
    std::shared_ptr<GameEvent> channel = std::make_shared<GameEvent>();
    std::vector<std::string> trace;
};

TEST_F(GameEventTest, ARaiseWithoutListenersIsCountedAndStampedWithRealSeconds) {
    engine.clock().SetTimeScale(0.1f);  // slow motion does not stretch the stamp
    // Six frames of 0.25 s are 1.5 real seconds, while game time at scale 0.1 would read 0.15.
    // Both raises follow without a frame between them, so they share one stamp, and the text
    // argument leaves no mark in the line.
    for (int i = 0; i < 6; ++i) engine.Frame(0.25);
    channel->InvokeEvent();
    channel->InvokeEvent(std::string("text"));
    EXPECT_EQ(channel->calledCount, 2);
    EXPECT_EQ(channel->gameEventCalledDetails, (std::vector<std::string>{"Time : 1.5s", "Time : 1.5s"}));
}

TEST_F(GameEventTest, ADisabledChannelDoesNothingAtAll) {
    auto a = Callback("a");
    channel->Subscribe(*a, nullptr);
    channel->isGameEventEnabled = false;
    channel->InvokeEvent();
    // The object form is tried as well, so the switch is shown to cover both ways of raising.
    channel->InvokeEvent(static_cast<SceneObject*>(nullptr));
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(channel->calledCount, 0);
    EXPECT_TRUE(channel->gameEventCalledDetails.empty());
}

TEST_F(GameEventTest, ACallbackSubscribedTwiceRunsTwiceAndOneUnsubscribeRemovesOne) {
    SceneObject* o = engine.CreateObject("Sub");
    auto a = Callback("a");
    channel->Subscribe(*a, o);
    channel->Subscribe(*a, o);
    channel->InvokeEvent();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "a"}));
    // Takes out one of the two equal entries and one of the two listings of the object, leaving
    // one of each.
    channel->UnSubscribe(*a, o);
    trace.clear();
    channel->InvokeEvent();
    EXPECT_EQ(trace, std::vector<std::string>{"a"});
    EXPECT_EQ(channel->subscribers.size(), 1u);
}

TEST_F(GameEventTest, ChangesMadeByACallbackDuringARaiseTakeEffectFromTheNextRaise) {
    auto b = Callback("b");
    auto c = Callback("c");
    auto d = Callback("d");
    // Makes the callback change the subscriptions once. Without it the second raise would
    // subscribe d yet again.
    bool first = true;
    CallbackEvent a;
    a.AddListener([&](std::any) {
        trace.push_back("a");
        if (!first) return;
        first = false;
        // b is still waiting its turn in the running raise. It runs there regardless, because the
        // raise works through the listeners it began with, and is gone from the next one.
        channel->UnSubscribe(*b, nullptr);
        channel->Subscribe(*d, nullptr);
    });
    channel->Subscribe(a, nullptr);
    channel->Subscribe(*b, nullptr);
    channel->Subscribe(*c, nullptr);
    channel->InvokeEvent();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c"}));
    trace.clear();
    channel->InvokeEvent();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "c", "d"}));
}

TEST_F(GameEventTest, UnsubscribingWithAnUnlistedObjectStillRemovesTheListener) {
    SceneObject* o = engine.CreateObject("Sub");
    SceneObject* stranger = engine.CreateObject("Stranger");
    auto a = Callback("a");
    channel->Subscribe(*a, o);
    // Callbacks and objects are removed independently. The stranger is not listed, so the
    // subscriber list keeps o, but the callback goes all the same.
    channel->UnSubscribe(*a, stranger);
    channel->InvokeEvent();
    EXPECT_TRUE(trace.empty());
    ASSERT_EQ(channel->subscribers.size(), 1u);
    EXPECT_EQ(channel->subscribers[0].get(), o);
}

TEST_F(GameEventTest, TheObjectFormNamesOnlyALiveObject) {
    engine.Frame(0.5);
    SceneObject* live = engine.CreateObject("Runner");
    SceneObject* gone = engine.CreateObject("Gone");
    std::vector<std::any> seen;
    CallbackEvent a;
    a.AddListener([&](std::any v) { seen.push_back(v); });
    channel->Subscribe(a, nullptr);
    channel->InvokeEvent(live);
    channel->InvokeEvent(static_cast<SceneObject*>(nullptr));
    // From here on the pointer refers to a destroyed object. Raising with it has to act like
    // raising with null: no name in the line and an empty argument.
    engine.DestroyImmediate(gone);
    channel->InvokeEvent(gone);
    EXPECT_EQ(channel->gameEventCalledDetails,
              (std::vector<std::string>{"Time : 0.5s  Called From Runner", "Time : 0.5s", "Time : 0.5s"}));
    ASSERT_EQ(seen.size(), 3u);
    // any_cast needs the exact type, so listeners have to ask for a SceneObject pointer.
    EXPECT_EQ(std::any_cast<SceneObject*>(seen[0]), live);
    EXPECT_FALSE(seen[1].has_value());
    EXPECT_FALSE(seen[2].has_value());
}

TEST_F(GameEventTest, TheArgumentFormsPassTheirArgument) {
    std::vector<std::any> seen;
    CallbackEvent a;
    a.AddListener([&](std::any v) { seen.push_back(v); });
    channel->Subscribe(a, nullptr);
    channel->InvokeEvent();
    // A string literal arrives as a std::string. Were it stored as a const char*, the any_cast
    // below would throw.
    channel->InvokeEvent("gem");
    // An argument that is already a std::any is passed on as it is, not wrapped in a second one,
    // so the int can be read directly.
    channel->InvokeEvent(std::any(7));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].has_value());
    EXPECT_EQ(std::any_cast<std::string>(seen[1]), "gem");
    EXPECT_EQ(std::any_cast<int>(seen[2]), 7);
}

TEST_F(GameEventTest, ClearAllEmptiesEverythingButTheSubscribers) {
    SceneObject* o = engine.CreateObject("Sub");
    auto a = Callback("a");
    channel->Subscribe(*a, o);
    channel->InvokeEvent();
    // Switched off first, so that the check below can see ClearAll turn it on again.
    channel->isGameEventEnabled = false;
    channel->ClearAll();
    EXPECT_TRUE(channel->isGameEventEnabled);
    EXPECT_EQ(channel->calledCount, 0);
    EXPECT_TRUE(channel->gameEventCalledDetails.empty());
    EXPECT_TRUE(channel->listeners.empty());
    // The subscriber objects stay listed although the callbacks are gone, so the two lists no
    // longer match after a clear.
    ASSERT_EQ(channel->subscribers.size(), 1u);
    EXPECT_EQ(channel->subscribers[0].get(), o);
}

TEST_F(GameEventTest, EnablingTheChannelResetsCountSwitchAndListenersButKeepsTheRecords) {
    SceneObject* o = engine.CreateObject("Sub");
    auto a = Callback("a");
    channel->Subscribe(*a, o);
    channel->InvokeEvent();
    channel->isGameEventEnabled = false;
    channel->OnAssetEnable();
    EXPECT_TRUE(channel->isGameEventEnabled);
    EXPECT_EQ(channel->calledCount, 0);
    EXPECT_TRUE(channel->listeners.empty());
    // This is the difference from ClearAll, which drops the detail lines too.
    EXPECT_EQ(channel->gameEventCalledDetails.size(), 1u);
    EXPECT_EQ(channel->subscribers.size(), 1u);
}

TEST_F(GameEventTest, ANestedRaiseIsRecordedBeforeTheRaiseThatContainsIt) {
    engine.Frame(0.25);
    int depth = 0;
    CallbackEvent a;
    // The outer raise passes an object and the inner one nothing, so the argument alone tells the
    // two apart.
    a.AddListener([&](std::any v) {
        trace.push_back(v.has_value() ? "outer" : "inner");
        // The depth counter lets the first call raise again and stops the second, which would
        // otherwise recurse without end.
        if (depth++ == 0) {
            // A raise is counted after its listeners have run: the count is 0 inside the outer
            // callback, 1 once the inner raise returns and 2 at the end. The detail lines follow
            // the same order, inner before outer.
            EXPECT_EQ(channel->calledCount, 0);
            channel->InvokeEvent();
            EXPECT_EQ(channel->calledCount, 1);
        }
    });
    channel->Subscribe(a, nullptr);
    SceneObject* o = engine.CreateObject("Caller");
    channel->InvokeEvent(o);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_EQ(channel->calledCount, 2);
    EXPECT_EQ(channel->gameEventCalledDetails,
              (std::vector<std::string>{"Time : 0.25s", "Time : 0.25s  Called From Caller"}));
}

// ---------------------------------------------------------------- listener components

TEST_F(GameEventTest, AListenerReceivesOnlyWhileEnabledAndReEnablingMovesItToTheEnd) {
    GameEventListener* a = Listener("A");
    Listener("B");
    GameEventListener* hidden = Listener("Hidden", false);
    channel->InvokeEvent();
    EXPECT_EQ(trace, (std::vector<std::string>{"A", "B"}));

    a->object().SetActive(false);
    trace.clear();
    channel->InvokeEvent();
    EXPECT_EQ(trace, std::vector<std::string>{"B"});

    // Enabling subscribes afresh, and new subscriptions go to the end. A was first and now comes
    // after B.
    a->object().SetActive(true);
    trace.clear();
    channel->InvokeEvent();
    EXPECT_EQ(trace, (std::vector<std::string>{"B", "A"}));
    EXPECT_FALSE(hidden->isActiveAndEnabled());
}

TEST_F(GameEventTest, ADestroyedListenerLeavesTheChannel) {
    GameEventListener* a = Listener("A");
    // Shows that the off-and-on step in Listener() leaves a single subscription, not two.
    ASSERT_EQ(channel->listeners.size(), 1u);
    engine.DestroyImmediate(&a->object());
    EXPECT_TRUE(channel->listeners.empty());
    EXPECT_TRUE(channel->subscribers.empty());
    // A callback left behind would belong to a destroyed component, so the raise is made to show
    // that none is called.
    channel->InvokeEvent();
    EXPECT_TRUE(trace.empty());
}

TEST_F(GameEventTest, AnEntryWithoutAChannelIsReportedAndSkipped) {
    SceneObject* o = engine.CreateObject("Lonely");
    // Inactive while the entry is added, so that the later SetActive(true) is the first enabling
    // and finds the entry in place.
    o->SetActive(false);
    auto* l = o->AddComponent<GameEventListener>();
    l->callBacks.emplace_back();
    o->SetActive(true);
    EXPECT_TRUE(engine.log().ContainsWarning(
        "GameEventListener on \"Lonely\": entry 0 has no channel (eventObject) and receives nothing"));
    o->SetActive(false);  // detaching the empty entry is quiet too
}

TEST_F(GameEventTest, ContentWiresAListenerCallbackToAnOperation) {
    Registry registry;
    RegisterGameClasses(registry);
    // Created without starting it, so the callback can be read and the channel attached before the
    // listener is enabled.
    Scene& s = engine.NewScene("Wired", false);
    SceneObject* panel = s.CreateObject("Panel");
    panel->AddComponent<ObjectSwitch>();
    SceneObject* o = s.CreateObject("Listener");
    auto* l = o->AddComponent<GameEventListener>();
    LoadContext ctx(registry, "scenes/Wired.json");
    // The path "Panel" in the JSON is looked up in this scene, so the root has to be set before
    // the field is read.
    ctx.SetSceneRoot(&s);
    const TypeInfo* info = registry.Find("GameEventListener");
    ASSERT_NE(info, nullptr);
    info->FindField("callBacks")->read(
        l, nlohmann::json::parse(R"([{"callBack": [{"target": "Panel", "component": "ObjectSwitch", "op": "Hide"}]}])"),
        ctx);
    ASSERT_EQ(l->callBacks.size(), 1u);
    // The JSON entry names no channel. It must be attached before StartScene, as an entry without
    // one is skipped when the listener is enabled.
    l->callBacks[0].eventObject = channel;
    engine.StartScene(s);
    channel->InvokeEvent();
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace

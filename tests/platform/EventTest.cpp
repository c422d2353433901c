// Bindable events: wired calls first, then code listeners; changes made while
// firing take effect from the next firing; calls to components that are gone
// are skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"

using namespace gr;

namespace {

// Writes into a list owned by the test, which has to set out before the first call.
class Target : public Component {
    GR_COMPONENT(Target, 0)
public:
    std::vector<std::string>* out = nullptr;
    void Hit(const std::string& what) { out->push_back(what); }
};

Event<>::Wired WireTo(Target* t, const std::string& what) {
    // The cast is unchecked and holds because the reference was made from a Target. The text is
    // captured by value since the event keeps the call after this function returns, and the open
    // parameter list ignores event arguments.
    return {Ref<Component>(t), "Hit", what, [what](Component& c, auto&&...) { static_cast<Target&>(c).Hit(what); }};
}

TEST(EventTest, WiredCallsRunBeforeCodeListenersInOrder) {
    Engine engine;
    engine.NewScene("t");
    std::vector<std::string> out;
    auto* a = engine.CreateObject("A")->AddComponent<Target>();
    a->out = &out;
    Event<> e;
    // Registration alternates between the two kinds, so plain registration order would give a
    // different result.
    e.AddListener([&] { out.push_back("code1"); });
    e.AddWired(WireTo(a, "wired1"));
    e.AddListener([&] { out.push_back("code2"); });
    e.AddWired(WireTo(a, "wired2"));
    e.Invoke();
    EXPECT_EQ(out, (std::vector<std::string>{"wired1", "wired2", "code1", "code2"}));
}

TEST(EventTest, AWiredCallToADestroyedComponentIsSkipped) {
    Engine engine;
    engine.NewScene("t");
    std::vector<std::string> out;
    SceneObject* o = engine.CreateObject("A");
    auto* a = o->AddComponent<Target>();
    a->out = &out;
    Event<> e;
    e.AddWired(WireTo(a, "hit"));
    // The event still holds the wired entry; its reference is what tells that the component has
    // gone.
    engine.DestroyImmediate(o);
    e.Invoke();
    EXPECT_TRUE(out.empty());
}

TEST(EventTest, ListenersChangedWhileFiringTakeEffectNextTime) {
    Event<int> e;
    std::vector<int> seen;
    // Captured by reference, because the id is not known until the second listener is added below.
    ListenerId second = 0;
    e.AddListener([&](int v) {
        seen.push_back(v);
        e.RemoveListener(second);  // still runs this time
        e.AddListener([&](int w) { seen.push_back(100 + w); });
    });
    second = e.AddListener([&](int v) { seen.push_back(10 + v); });
    e.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 11}));
    seen.clear();
    e.Invoke(2);
    // The first firing removed the second listener and added one that gives 100 + 2. The one added
    // during this firing stays silent.
    EXPECT_EQ(seen, (std::vector<int>{2, 102}));
    e.RemoveAllListeners();
    seen.clear();
    e.Invoke(3);
    EXPECT_TRUE(seen.empty());
}

}  // namespace

// Character-bound switches: objects that follow the selected character, and
// an alternative environment switched on with its sky.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "collection/EnableObjects.h"
#include "flow/ChangeEnvironment.h"
#include "platform/camera/Camera.h"
#include "platform/content/Material.h"
#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

// Builds small scenes by hand, starts them and checks which objects end up active. In the first
// half a selection goes through the game controller: SelectCharacter stores the id, then raises
// updateCharacter, and the EnableObjects component reacts to that event. The second half needs no
// controller; ChangeEnvironment acts on being enabled, which first happens as the scene starts. In
// both halves the references and authored flags are put in place before StartScene.
struct SwitchCase {
    const char* name;
    std::vector<std::pair<int, std::string>> entries;  // roster index, object ("" for none)
    bool defaultShown;                                  // the default object as authored
    std::vector<std::string> selections;                // characterIDs selected in turn
    std::map<std::string, bool> expected;               // active flags afterwards
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchesTest : public SpineFixture {
protected:
    // golem goes to the end of the roster, so indexes 0 (bruiser) and 1 (ninja) used by the
    // entries keep their meaning. No entry uses golem, which makes it the unlisted character.
    SwitchesTest() { roster.push_back(MakeCharacter("golem", {1})); }

    // The game scene with objects A (authored on), B and C (off) and the default object D.
    EnableObjects& StartSwitches(const std::vector<std::pair<int, std::string>>& entries, bool defaultShown,
                                 bool switchesFirst = false) {
        Scene& s = engine.NewScene("Game", false);
        // Only the creation order varies with switchesFirst: the holder is made either before the
        // game's objects or after them.
        SceneObject* holder = switchesFirst ? s.CreateObject("Switches") : nullptr;
        BuildGame(s);
        if (!holder) holder = s.CreateObject("Switches");
        auto* e = holder->AddComponent<EnableObjects>();
        for (const char* name : {"A", "B", "C", "D"}) s.CreateObject(name)->SetActive(std::string(name) == "A");
        s.Find("D")->SetActive(defaultShown);
        // An empty object name becomes a null reference, so the component gets an entry with a
        // character but nothing to show.
        for (const auto& [who, object] : entries)
            e->objectsToEnable.push_back(
                {roster[static_cast<size_t>(who)], object.empty() ? nullptr : Ref<SceneObject>(s.Find(object))});
        e->defaultObject = s.Find("D");
        engine.StartScene(s);
        return *e;
    }
    // The id is stored before updateCharacter is raised, so a listener asking the controller for
    // the current character finds the new one.
    void SelectCharacter(const std::string& id) {
        gm().SetCharacter(id);
        gm().updateCharacter.Invoke();
    }
    bool Shown(const std::string& name) { return engine.activeScene().Find(name)->activeSelf(); }
};

class SwitchCaseTest : public SwitchesTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchCaseTest, TheCurrentCharactersObjectsShowAndTheOthersHide) {
    const SwitchCase& c = GetParam();
    StartSwitches(c.entries, c.defaultShown);
    for (const auto& id : c.selections) SelectCharacter(id);
    // Only the names listed in the row are checked; C is left out of the rows that give it no
    // entry.
    for (const auto& [name, on] : c.expected) EXPECT_EQ(Shown(name), on) << name;
}

// In UnlistedThenListed golem hides A and B and shows D; bruiser then brings A back, but D stays
// on, since a listed character does not hide the default. In TwoEntriesForOneCharacter ninja shows
// B, then bruiser shows both of its objects, A and C, and hides B. An entry without an object
// still counts as listed: ninja hides A and D stays off.
INSTANTIATE_TEST_SUITE_P(
    Selections, SwitchCaseTest,
    ::testing::Values(
        SwitchCase{"ListedCharacter", {{0, "A"}, {1, "B"}}, false, {"ninja"}, {{"A", false}, {"B", true}, {"D", false}}},
        SwitchCase{"ListedCharacterLeavesTheDefaultShown",
                   {{0, "A"}, {1, "B"}},
                   true,
                   {"ninja"},
                   {{"A", false}, {"B", true}, {"D", true}}},
        SwitchCase{"UnlistedCharacter", {{0, "A"}, {1, "B"}}, false, {"golem"}, {{"A", false}, {"B", false}, {"D", true}}},
        SwitchCase{"UnlistedThenListed",
                   {{0, "A"}, {1, "B"}},
                   false,
                   {"golem", "bruiser"},
                   {{"A", true}, {"B", false}, {"D", true}}},
        SwitchCase{"AnEntryWithoutAnObject", {{0, "A"}, {1, ""}}, false, {"ninja"}, {{"A", false}, {"D", false}}},
        SwitchCase{"TwoEntriesForOneCharacter",
                   {{0, "A"}, {1, "B"}, {0, "C"}},
                   false,
                   {"ninja", "bruiser"},
                   {{"A", true}, {"B", false}, {"C", true}, {"D", false}}}),
    [](const ::testing::TestParamInfo<SwitchCase>& p) { return std::string(p.param.name); });

TEST_F(SwitchesTest, EachSelectionIsAnnouncedInTheLog) {
    StartSwitches({{0, "A"}}, false);
    SelectCharacter("ninja");
    EXPECT_TRUE(engine.log().ContainsWarning("update charactersninja"));
}

TEST_F(SwitchesTest, ADisabledSwitchIgnoresSelectionsAndCatchesUpAtTheNextOne) {
    EnableObjects& e = StartSwitches({{0, "A"}, {1, "B"}}, false);
    SelectCharacter("bruiser");
    e.SetEnabled(false);
    // Raised while the component is off, so A from bruiser's selection stays, although the
    // controller has moved on to ninja.
    SelectCharacter("ninja");
    EXPECT_TRUE(Shown("A"));
    EXPECT_FALSE(Shown("B"));
    e.SetEnabled(true);
    EXPECT_TRUE(Shown("A"));  // enabling alone changes nothing
    // The same id again is enough, because the component reacts to the event being raised and not
    // to a change of character.
    SelectCharacter("ninja");
    EXPECT_FALSE(Shown("A"));
    EXPECT_TRUE(Shown("B"));
}

TEST_F(SwitchesTest, EachEnablingAddsOneListenerAndEachDisablingRemovesIt) {
    EnableObjects& e = StartSwitches({{0, "A"}}, false);
    // Counted relative to the start, since other components may listen to the same event.
    const size_t listening = gm().updateCharacter.listenerCount();
    for (int i = 0; i < 3; ++i) {
        e.SetEnabled(false);
        EXPECT_EQ(gm().updateCharacter.listenerCount(), listening - 1);
        e.SetEnabled(true);
        EXPECT_EQ(gm().updateCharacter.listenerCount(), listening);
    }
    // Destroying the holder must drop the listener as disabling does, or the event would keep a
    // listener for a component that is gone.
    engine.DestroyImmediate(&e.object());
    EXPECT_EQ(gm().updateCharacter.listenerCount(), listening - 1);
}

// The holder is created before the controller here, so following it must not depend on the order
// in which the scene's objects were made.
TEST_F(SwitchesTest, ASwitchAuthoredBeforeTheGameControllerStillFollowsIt) {
    StartSwitches({{0, "A"}, {1, "B"}}, false, /*switchesFirst=*/true);
    SelectCharacter("ninja");
    EXPECT_TRUE(Shown("B"));
    EXPECT_FALSE(Shown("A"));
}

TEST_F(SwitchesTest, WithoutAGameControllerTheSwitchSaysSoAndStaysAsAuthored) {
    Scene& s = engine.NewScene("Bare", false);
    auto* e = s.CreateObject("Switches")->AddComponent<EnableObjects>();
    e->defaultObject = s.CreateObject("D");
    engine.StartScene(s);
    EXPECT_TRUE(engine.log().ContainsWarning(
        "EnableObjects \"Switches\": there is no game controller; selections are not followed"));
    // There was no controller to subscribe to, so disabling has no listener to remove and must
    // cope with that.
    e->SetEnabled(false);  // quiet
}

// ---------------------------------------------------------------- environment

struct EnvironmentCase {
    const char* name;
    // With false, enabling does nothing while the game runs; the second row has a material and a
    // camera and still expects no change.
    bool runOnlyInRuntime;
    bool withMaterial;
    bool withCamera;
    bool objectsOn;
    bool skyChanged;
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

class EnvironmentFixture : public ::testing::Test {
protected:
    EnvironmentFixture() { engine.store().OpenInMemory(); }

    ChangeEnvironment& StartEnvironment(const EnvironmentCase& c) {
        Scene& s = engine.NewScene("World", false);
        auto* env = s.CreateObject("Environment")->AddComponent<ChangeEnvironment>();
        env->runOnlyInRuntime = c.runOnlyInRuntime;
        for (const char* name : {"Trees", "Fog"}) {
            SceneObject* o = s.CreateObject(name);
            // Off at first, so that finding them on later shows the component's work.
            o->SetActive(false);
            env->objectsToEnable.push_back(o);
        }
        if (c.withMaterial) {
            auto material = std::make_shared<Material>();
            material->name = "night";
            material->color = night;
            env->skyBoxMaterial = material;
        }
        if (c.withCamera) {
            SceneObject* cam = s.CreateObject("Camera");
            cam->SetTag("MainCamera");
            camera = cam->AddComponent<Camera>();
            // Read before the scene starts, because the start enables the component, which may
            // overwrite the colour.
            authoredSky = camera->backgroundColor;
        }
        engine.StartScene(s);
        return *env;
    }
    bool Shown(const char* name) { return engine.activeScene().Find(name)->activeSelf(); }

    Engine engine;
    Ref<Camera> camera;
    Color authoredSky;
    const Color night{0.05f, 0.05f, 0.2f, 1};  // the sky material's colour
};

class EnvironmentTest : public EnvironmentFixture, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(EnvironmentTest, EnablingTurnsTheObjectsOnAndSetsTheSky) {
    const EnvironmentCase& c = GetParam();
    StartEnvironment(c);
    EXPECT_EQ(Shown("Trees"), c.objectsOn);
    EXPECT_EQ(Shown("Fog"), c.objectsOn);
    if (camera) {
        EXPECT_TRUE(camera->backgroundColor == (c.skyChanged ? night : authoredSky));
    }
    // The warning is compared in both directions: the fourth row must log it, the other three must
    // not.
    EXPECT_EQ(engine.log().ContainsWarning("ChangeEnvironment \"Environment\": the scene has no main camera; the sky stays"),
              c.objectsOn && c.withMaterial && !c.withCamera);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentTest,
                         ::testing::Values(EnvironmentCase{"WhileTheGameRuns", true, true, true, true, true},
                                           EnvironmentCase{"PreviewOnlyDoesNothingInTheGame", false, true, true, false, false},
                                           EnvironmentCase{"WithoutASkyTheSkyStays", true, false, true, true, false},
                                           EnvironmentCase{"WithoutAMainCamera", true, true, false, true, false}),
                         [](const ::testing::TestParamInfo<EnvironmentCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(EnvironmentFixture, DisablingRevertsNothingAndEnablingAgainRepeats) {
    ChangeEnvironment& env = StartEnvironment({"", true, true, true, true, true});
    env.SetEnabled(false);
    EXPECT_TRUE(Shown("Trees"));
    EXPECT_TRUE(camera->backgroundColor == night);
    // Both effects are undone by hand, so that the second enabling has something to do.
    engine.activeScene().Find("Trees")->SetActive(false);
    camera->backgroundColor = authoredSky;
    env.SetEnabled(true);
    EXPECT_TRUE(Shown("Trees"));
    EXPECT_TRUE(camera->backgroundColor == night);
}

}  // namespace

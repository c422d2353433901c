// Scene choice and loading: the scene table, the surviving scene chooser, the
// loading screen's bar against a slow load, and the A/B switchboard.
#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <string>
#include <vector>

#include "flow/ABTestingHandler.h"
#include "flow/LoadingScene.h"
#include "flow/SceneLoader.h"
#include "hud/UImanager.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "support/FakeServices.h"

using namespace gr;
using namespace gr::test;

namespace {

// A loading scene holding a scene chooser with these rows; every scene name builds an empty scene.
SceneLoader& StartChooser(Engine& engine, std::vector<LoadingSceneData> rows) {
    // Must be in place before a test asks for a scene by name. The root object carries the scene's
    // name, so any name in a table can be loaded without authored content.
    engine.SetSceneBuilder([](const std::string& name, Scene& into) {
        into.CreateObject(name + "-root");
        return std::string();
    });
    Scene& s = engine.NewScene("Loading", false);
    auto* loader = s.CreateObject("Loader")->AddComponent<SceneLoader>();
    // Filled in before StartScene, so the chooser already has its table when it starts.
    loader->loadingData = std::move(rows);
    engine.StartScene(s);
    // Returned through the static instance, the same way the tests and other code reach the
    // chooser, so a chooser that failed to register itself would show up at once.
    return *SceneLoader::instance;
}

// scene is the name expected both from the lookup and from the load that follows it.
struct TableCase {
    const char* name;
    std::vector<LoadingSceneData> rows;
    int level;
    const char* scene;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class SceneTableTest : public ::testing::TestWithParam<TableCase> {};

// A row's number is an upper bound that is not itself included: {10, "A"} takes levels 0 to 9, and
// level 10 goes on to the next row. Lowest means the earliest position in the table, not the
// smallest bound.
TEST_P(SceneTableTest, TheLowestQualifyingRowWinsAndNoneFallsBackToTheFirst) {
    const TableCase& c = GetParam();
    Engine engine;
    engine.store().OpenInMemory();
    SceneLoader& loader = StartChooser(engine, c.rows);
    // Written after the chooser has started, so a level remembered from start-up would give the
    // wrong scene.
    engine.store().SetInt("level", c.level);
    EXPECT_EQ(loader.GetSceneIndex(), c.scene);
    // LoadScene reads the store afresh and loads that scene at the end of the frame.
    loader.LoadScene();
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.activeScene().name(), c.scene);
}

const std::vector<LoadingSceneData> kInOrder = {{10, "A"}, {30, "B"}};
// The same rows reversed. At level 5 both rows qualify and B wins by standing first, although A
// has the tighter bound.
const std::vector<LoadingSceneData> kOutOfOrder = {{30, "B"}, {10, "A"}};

// Past every row the choice returns to the first one, so level 30 gives A in the ordered table and
// B in the reversed one.
INSTANTIATE_TEST_SUITE_P(
    Rows, SceneTableTest,
    ::testing::Values(TableCase{"FirstLevel", kInOrder, 0, "A"}, TableCase{"LastOfFirstRow", kInOrder, 9, "A"},
                      TableCase{"FirstOfSecondRow", kInOrder, 10, "B"}, TableCase{"LastOfSecondRow", kInOrder, 29, "B"},
                      TableCase{"PastEveryRow", kInOrder, 30, "A"}, TableCase{"FarPastEveryRow", kInOrder, 5000, "A"},
                      TableCase{"OutOfOrderLowLevel", kOutOfOrder, 5, "B"},
                      TableCase{"OutOfOrderMiddle", kOutOfOrder, 15, "B"},
                      TableCase{"OutOfOrderPastEveryRow", kOutOfOrder, 30, "B"}),
    [](const ::testing::TestParamInfo<TableCase>& p) { return std::string(p.param.name); });

TEST(SceneLoaderTest, ASecondChooserArrivingWithALoadedSceneRemovesItselfAndTheFirstKeepsWorking) {
    Engine engine;
    engine.store().OpenInMemory();
    StartChooser(engine, {{1000, "Game"}});
    // Kept to compare identities: the name of a surviving chooser would not show whether it is
    // still the same object.
    SceneLoader* first = SceneLoader::instance.get();
    // Replaced after the first chooser has started, so the scenes loaded from here on bring a
    // second one with them.
    engine.SetSceneBuilder([](const std::string& name, Scene& into) {
        into.CreateObject(name + "-root");
        // Every gameplay scene carries its own copy, pointing elsewhere.
        auto* copy = into.CreateObject("Loader")->AddComponent<SceneLoader>();
        // The different target makes a takeover visible. If the copy had become the instance, the
        // LoadScene call further down would end in "Elsewhere".
        copy->loadingData = {{1000, "Elsewhere"}};
        return std::string();
    });
    // Loads within the call, so the checks can follow without a frame. LoadScene on the chooser
    // does need one.
    engine.LoadSceneNow("Game");
    EXPECT_EQ(SceneLoader::instance.get(), first);
    // The copy is gone from the new scene, while the first chooser lives in the survivors' scene,
    // which a scene change leaves alone.
    EXPECT_EQ(engine.activeScene().Find("Loader"), nullptr);
    EXPECT_NE(engine.survivorsScene().Find("Loader"), nullptr);

    SceneLoader::instance->LoadScene();
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.activeScene().name(), "Game");
    EXPECT_EQ(SceneLoader::instance.get(), first);
}

TEST(SceneLoaderTest, AnEmptyTableSaysSoAndLoadsNothing) {
    Engine engine;
    engine.store().OpenInMemory();
    SceneLoader& loader = StartChooser(engine, {});
    EXPECT_EQ(loader.GetSceneIndex(), "");
    EXPECT_TRUE(engine.log().ContainsWarning(
        "The scene table (SceneLoader.loadingData) is empty: there is no scene for any level"));
    // The scene's name alone would not reveal a reload of the same scene. The load count does.
    const int loads = engine.sceneLoadCount();
    loader.LoadScene();
    engine.Frame(1.0 / 60);
    // Nothing was stored under "level", so the message reports it as 0.
    EXPECT_TRUE(engine.log().ContainsWarning("SceneLoader: no scene loaded (no scene name for level 0)"));
    EXPECT_EQ(engine.sceneLoadCount(), loads);
    EXPECT_EQ(engine.activeScene().name(), "Loading");
}

// ---------------------------------------------------------------- the loading screen

struct LoadingCase {
    const char* name;
    double loadSeconds;  // how long the background load takes
    float loadingTime;   // how long the bar takes to fill
};

void PrintTo(const LoadingCase& c, std::ostream* os) { *os << c.name; }

class LoadingScreenTest : public ::testing::TestWithParam<LoadingCase> {};

// Neither condition is enough alone: a full bar waits for the load, and a finished load waits for
// the bar. The loop shows that nothing switches early, and the frames after it show that the
// switch does come.
TEST_P(LoadingScreenTest, TheSwitchComesAtTheLaterOfTheFullBarAndTheFinishedLoad) {
    const LoadingCase& c = GetParam();
    EngineConfig config;
    // The duration belongs to the configuration, which the engine takes when it is constructed, so
    // it has to be set first.
    config.asyncLoadSeconds = c.loadSeconds;
    Engine engine(config);
    engine.store().OpenInMemory();
    engine.SetSceneBuilder([](const std::string& name, Scene& into) {
        into.CreateObject(name + "-root");
        return std::string();
    });
    Scene& s = engine.NewScene("Loading", false);
    s.CreateObject("Loader")->AddComponent<SceneLoader>()->loadingData = {{1000, "Game"}};
    auto* screen = s.CreateObject("Screen")->AddComponent<LoadingScene>();
    auto* bar = s.CreateObject("Bar")->AddComponent<Image>();
    // Starts empty so that the values read below come from the screen's own filling.
    bar->fillAmount = 0;
    screen->slider = bar;
    screen->loadingTime = c.loadingTime;
    engine.StartScene(s);

    // The type is spelled out because one argument is a double and the other a float, which
    // std::max cannot deduce. The rows give max(2.0, 0.5) = 2.0 and max(0.0, 1.0) = 1.0.
    const double switchAt = std::max<double>(c.loadSeconds, c.loadingTime);
    const double dt = 1.0 / 60;
    int frames = 0;
    // Looks at the time the coming frame would reach and stops about 0.05 s, three frames, before
    // the switch. Rounding in the summed frame times then cannot cause a false early switch.
    while ((frames + 1) * dt < switchAt - 0.05) {
        engine.Frame(dt);
        ++frames;
        ASSERT_EQ(engine.activeScene().name(), "Loading") << "switched early, after " << frames * dt << " s";
        // One frame of slack on either side of loadingTime leaves out the frame in which the bar
        // fills. This branch runs in the slow-load row, from just after 0.5 s; in the other row
        // the loop ends before the bar is full.
        if (frames * dt > c.loadingTime + dt) {
            EXPECT_FLOAT_EQ(bar->fillAmount, 1) << "the full bar stays";
        }
        if (frames * dt < c.loadingTime - dt) {
            EXPECT_LT(bar->fillAmount, 1);
        }
    }
    // Twelve frames are 0.2 s, enough to cover the margin left by the loop and a few frames for
    // the switch itself.
    for (int i = 0; i < 12; ++i) engine.Frame(dt);
    EXPECT_EQ(engine.activeScene().name(), "Game");
}

// Each row lets a different side decide, so code that waited for the bar alone or for the load
// alone would fail one of them.
INSTANTIATE_TEST_SUITE_P(Loads, LoadingScreenTest,
                         ::testing::Values(LoadingCase{"LoadSlowerThanTheBar", 2.0, 0.5f},
                                           LoadingCase{"BarSlowerThanTheLoad", 0.0, 1.0f}),
                         [](const ::testing::TestParamInfo<LoadingCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- A/B samples

struct SampleCase {
    const char* name;
    bool services;
    std::set<std::string> samples;
    bool loadingScene;
    const char* fired;      // "default", "test1" or "test2"
    int levelsPerMonster;   // the HUD's group size afterwards (authored 5)
    bool rewardType2;       // RewardType2 active afterwards (authored inactive)
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class ABTestingTest : public ::testing::TestWithParam<SampleCase> {};

// Firing the event and switching the settings are separate results of the same samples. A sample
// can change the group size and still leave the default event to fire.
TEST_P(ABTestingTest, FiresExactlyOneEventAndSwitchesTheGameplaySettings) {
    const SampleCase& c = GetParam();
    Engine engine;
    engine.store().OpenInMemory();
    FakeServices services;
    services.samples = c.samples;
    // In the NoServices row the samples are filled in but never handed to the engine, so the
    // handler has to fall back to the default event and leave the group size at 5.
    if (c.services) engine.SetServices(&services);
    Scene& s = engine.NewScene("Game", false);
    auto* hud = s.CreateObject("HUD")->AddComponent<UImanager>();
    hud->numberOfLevelsPerMonster = 5;
    SceneObject* reward = s.CreateObject("RewardType2");
    // Starts inactive so that switching it on can be seen.
    reward->SetActive(false);
    auto* ab = s.CreateObject("AB")->AddComponent<ABTestingHandler>();
    ab->RewardType2 = reward;
    ab->isLoadingScene = c.loadingScene;
    std::vector<std::string> fired;
    // The listeners have to be attached before StartScene, because the handler fires during the
    // start. A listener added later would miss the event.
    ab->OnDefault.AddListener([&] { fired.push_back("default"); });
    ab->OnABTest1.AddListener([&] { fired.push_back("test1"); });
    ab->OnABTest2.AddListener([&] { fired.push_back("test2"); });
    engine.StartScene(s);

    // Comparing the whole list catches a second event as well as a wrong or missing one.
    EXPECT_EQ(fired, std::vector<std::string>{c.fired});
    EXPECT_EQ(hud->numberOfLevelsPerMonster, c.levelsPerMonster);
    EXPECT_EQ(reward->activeSelf(), c.rewardType2);
}

// With both LEVELREWORK and ABTEST2 the first wins and test2 stays silent. Either ENVCHANGE sample
// lowers the group size from 5 to 3, whichever event fires. The reward is switched on in each
// gameplay row, even without services. In a loading scene the event still fires, but the group
// size and the reward keep their authored values.
INSTANTIATE_TEST_SUITE_P(
    Samples, ABTestingTest,
    ::testing::Values(SampleCase{"NoServices", false, {"LEVELREWORK", "ENVCHANGE1"}, false, "default", 5, true},
                      SampleCase{"NoSample", true, {}, false, "default", 5, true},
                      SampleCase{"LevelRework", true, {"LEVELREWORK"}, false, "test1", 5, true},
                      SampleCase{"AbTest2", true, {"ABTEST2"}, false, "test2", 5, true},
                      SampleCase{"BothGoToTheFirst", true, {"LEVELREWORK", "ABTEST2"}, false, "test1", 5, true},
                      SampleCase{"EnvChange1", true, {"ENVCHANGE1"}, false, "default", 3, true},
                      SampleCase{"EnvChange2", true, {"ENVCHANGE2", "ABTEST2"}, false, "test2", 3, true},
                      SampleCase{"LoadingSceneTouchesNothingElse", true, {"LEVELREWORK", "ENVCHANGE1"}, true, "test1",
                                 5, false}),
    [](const ::testing::TestParamInfo<SampleCase>& p) { return std::string(p.param.name); });

}  // namespace

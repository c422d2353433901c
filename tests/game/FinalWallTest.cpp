// The final wall run: the row painted and labelled at start-up (as authored in
// content), the flight to the matching wall or past the last one, the pinned
// body, the gems poured out of it, and a row without walls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "flow/GameClasses.h"
#include "flow/Gamemanager.h"
#include "opponents/FinalWall.h"
#include "opponents/Wall.h"
#include "platform/components/Renderer.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/ui/Label.h"
#include "runner/Gem.h"
#include "support/Files.h"

using namespace gr;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- painting and labels, from content

class FinalWallContentTest : public ::testing::Test {
protected:
    // The loader is built from the engine, the filled registry and the content folder, so the
    // folder and the game classes come first. The scene builder is set last, and it is what lets
    // LoadSceneNow turn scenes/Row.json into objects.
    FinalWallContentTest() {
        dir = gr::test::FreshDir("gr-finalwall");
        fs::create_directories(dir / "scenes");
        RegisterGameClasses(registry);
        loader = std::make_unique<ContentLoader>(engine, registry, dir.string());
        engine.SetSceneBuilder(loader->Builder());
    }
    ~FinalWallContentTest() override {
        engine.NewScene("");  // objects go before the loader and registry
        // With an error code passed in, a failed clean-up is swallowed instead of throwing out of
        // the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    Registry registry;
    Engine engine;
    // Declared last, so destroyed first, while the engine still stands. That is why the destructor
    // body empties the scene by hand before any member goes.
    std::unique_ptr<ContentLoader> loader;
};

TEST_F(FinalWallContentTest, EachWallIsTintedAndLabelledWithItsMultiplierAtStart) {
    // W1 carries its Wall itself, W2 on an active child; W3's Wall sits on an inactive child.
    std::ofstream(dir / "scenes" / "Row.json") << R"({"objects": [
      {"name": "Row", "components": [{"type": "FinalWall", "walls": [
          {"mul": 1.2, "wallColor": "#FF0000", "wall": "Row/W1"},
          {"mul": 2, "wallColor": "#00FF00", "wall": "Row/W2"},
          {"mul": 1.5, "wallColor": "#0000FF", "wall": "Row/W3"}]}],
       "children": [
         {"name": "W1", "position": [0, 0, 10],
          "components": [{"type": "Renderer"},
                         {"type": "Wall", "rend": ["Row/W1"], "label": "Row/W1/Text"}],
          "children": [{"name": "Text", "components": [{"type": "Label", "text": "?"}]}]},
         {"name": "W2", "position": [0, 0, 20],
          "children": [{"name": "Core", "components": [{"type": "Renderer"},
                         {"type": "Wall", "rend": ["Row/W2/Core"], "label": "Row/W2/Core/Text"}],
                        "children": [{"name": "Text", "components": [{"type": "Label", "text": "?"}]}]}]},
         {"name": "W3", "position": [0, 0, 30],
          "children": [{"name": "Core", "active": false, "components": [{"type": "Renderer"},
                         {"type": "Wall", "rend": ["Row/W3/Core"], "label": "Row/W3/Core/Text"}],
                        "children": [{"name": "Text", "components": [{"type": "Label", "text": "?"}]}]}]}
       ]}
    ]})";
    // Asserted rather than expected: the lambdas below dereference what Find and GetComponent
    // return, so a row that failed to load would crash the test instead of failing it.
    ASSERT_EQ(engine.LoadSceneNow("Row"), "");
    engine.Frame(1.0 / 60);
    Scene& s = engine.activeScene();

    auto wallOn = [&](const char* path) { return s.Find(path)->GetComponent<Wall>(); };
    auto labelOf = [&](const char* path) { return s.Find(path)->GetComponent<Label>()->text; };
    auto tintOf = [&](const char* path) { return s.Find(path)->GetComponent<Renderer>()->color; };

    // The multiplier is printed without padding: 1.2 gives "1.2X" and 2 gives "2X", not "2.0X".
    EXPECT_EQ(labelOf("Row/W1/Text"), "1.2X");
    EXPECT_EQ(labelOf("Row/W2/Core/Text"), "2X");
    EXPECT_EQ(tintOf("Row/W1"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(tintOf("Row/W2/Core"), (Color{0, 1, 0, 1}));
    EXPECT_EQ(wallOn("Row/W1")->color, (Color{1, 0, 0, 1}));  // the broken pieces take it
    EXPECT_EQ(wallOn("Row/W2/Core")->color, (Color{0, 1, 0, 1}));
    // An inactive descendant's wall is not the row's: left as authored, and said.
    EXPECT_EQ(labelOf("Row/W3/Core/Text"), "?");
    // The JSON gives the Renderer no color, so white means untouched. Had the entry been painted,
    // this would be the blue of #0000FF.
    EXPECT_EQ(tintOf("Row/W3/Core"), (Color{1, 1, 1, 1}));
    // The index counts from zero, so walls[2] is the entry for W3.
    EXPECT_TRUE(engine.log().ContainsWarning(
        "FinalWall \"Row\": walls[2] has no Wall on its object or its active descendants: left unpainted"));
}

// ---------------------------------------------------------------- the flight

// A row at the origin with walls at z = 10, 20, 30, ... and a carrier at (1, 2, 0)
// holding the main bone half a unit above its origin.
class FinalWallTest : public ::testing::Test {
protected:
    // The scene is built here but not started. Tests add walls and templates first and then call
    // Start(), so the row sees its finished set-up when it starts.
    FinalWallTest() {
        engine.store().OpenInMemory();
        scene = &engine.NewScene("Finale", false);
        SceneObject* row = scene->CreateObject("Row");
        // The row's own position differs from the carrier's start and from the wall positions. The
        // gem test without a flight relies on that to tell that gems appeared at the row itself.
        row->transform().SetPosition(vec3(0, 0, 5));
        finalWall = row->AddComponent<FinalWall>();
        SceneObject* holder = scene->CreateObject("Holder");
        holder->transform().SetPosition(vec3(1, 2, 0));
        carrier = &holder->transform();
        SceneObject* hip = scene->CreateObject("Hip", carrier);
        // The offset makes pinning visible: a pinned bone has local position zero, an untouched
        // one keeps its half unit.
        hip->transform().SetLocalPosition(vec3(0, 0.5f, 0));
        bone = &hip->transform();
        finalWall->mainObjectHolder = carrier;
        // One second per wall with linear easing makes times and positions easy to work out: wall
        // n is reached after n seconds.
        finalWall->timeToMoveBetweenOneWall = 1;
        finalWall->movementEase = Ease::Linear;
    }

    // Places wall i at z = 10 * (i + 1), so four multipliers give walls at 10, 20, 30 and 40. The
    // tests call it before Start(), and a test that wants an empty row leaves it out.
    void Row(const std::vector<float>& muls) {
        for (size_t i = 0; i < muls.size(); ++i) {
            SceneObject* w = scene->CreateObject("W" + std::to_string(i + 1));
            w->transform().SetPosition(vec3(0, 0, 10.0f * static_cast<float>(i + 1)));
            w->AddComponent<Wall>();
            finalWall->walls.push_back(WallData{muls[i], Color{}, Ref<SceneObject>(w)});
        }
    }

    // The extra frame lets the start-up work finish before a flight is requested, so it does not
    // count towards the flight's time.
    void Start() {
        engine.StartScene(*scene);
        engine.Frame(kStep);
    }

    static constexpr double kStep = 0.125;  // exact in binary: frame sums are exact
    Engine engine;
    Scene* scene = nullptr;
    FinalWall* finalWall = nullptr;
    Transform* carrier = nullptr;
    Transform* bone = nullptr;
    // Raised by the flight's callback. The tests check both that it stays at zero until the end
    // and that it does not go past one afterwards.
    int arrivals = 0;
};

struct FlightCase {
    const char* name;
    std::vector<float> muls;
    // The multiplier handed to MoveEnemy. The flight looks for a wall with this value.
    float num;
    float targetZ;
    // The wall's number on a match. On a miss it is the wall count plus one, so 5 for a row of
    // four.
    double seconds;
    // Whether the bone is pulled onto the carrier's origin, which is expected for a matching wall
    // and not for a miss.
    bool pinned;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name where it would
// otherwise dump the struct's bytes.
void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }

// The plain fixture knows nothing of parameters. Adding the interface here lets the same set-up
// serve both the TEST_F tests and the parameterised one.
class FinalWallFlightTest : public FinalWallTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FinalWallFlightTest, TheCarrierReachesItsWallInTimePerWallThenTheCallbackRuns) {
    const FlightCase& c = GetParam();
    Row(c.muls);
    Start();
    // The bone is stored during the call itself, as the next check runs before any frame.
    finalWall->MoveEnemy(c.num, [this] { ++arrivals; }, bone);
    EXPECT_EQ(finalWall->hipBone, bone);

    // For the third wall, 3 s / 0.125 s is 24 frames. The division is exact, so the cast loses
    // nothing.
    const int frames = static_cast<int>(c.seconds / kStep);
    float lastZ = carrier->position().z;
    for (int i = 1; i <= frames; ++i) {
        engine.Frame(kStep);
        const vec3 at = carrier->position();
        EXPECT_EQ(at.x, 1.0f);  // only z changes
        EXPECT_EQ(at.y, 2.0f);
        // Strictly greater, starting from the position before the flight: the carrier has to move
        // on the very first frame and may not pause or step back.
        EXPECT_GT(at.z, lastZ) << "frame " << i;
        lastZ = at.z;
        // Checked on every frame, so the pin has to hold throughout the flight and not just at its
        // end.
        if (c.pinned) {
            EXPECT_EQ(bone->localPosition(), vec3(0)) << "frame " << i;
            EXPECT_EQ(bone->position(), at);
        } else {
            EXPECT_EQ(bone->localPosition(), vec3(0, 0.5f, 0)) << "frame " << i;
        }
        // Before the last frame neither the target nor the callback may have been reached. The
        // last frame has to bring both.
        if (i < frames) {
            EXPECT_EQ(arrivals, 0) << "frame " << i;
            EXPECT_LT(at.z, c.targetZ);
        }
    }
    EXPECT_EQ(carrier->position().z, c.targetZ);
    EXPECT_EQ(arrivals, 1);
    // One more second shows that the finished flight neither calls back again nor drifts on.
    for (int i = 0; i < 8; ++i) engine.Frame(kStep);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(carrier->position().z, c.targetZ);
}

// The rows and the requested multipliers use the same float literals, so a matching pair is
// exactly equal.
const std::vector<float> kRow = {1.2f, 1.4f, 1.6f, 1.8f};

// A miss is not rounded to a neighbour: 1.3 lies between 1.2 and 1.4, yet it ends at z = 40 after
// 5 s, just as 2.0 and 1.0 do. With two walls of 1.4, at 20 and 30, the nearer one wins.
INSTANTIATE_TEST_SUITE_P(
    Multipliers, FinalWallFlightTest,
    ::testing::Values(FlightCase{"ThirdWall", kRow, 1.6f, 30, 3, true},
                      FlightCase{"FirstWall", kRow, 1.2f, 10, 1, true},
                      FlightCase{"LastWall", kRow, 1.8f, 40, 4, true},
                      FlightCase{"BeyondTheLast", kRow, 2.0f, 40, 5, false},
                      FlightCase{"BetweenTwo", kRow, 1.3f, 40, 5, false},
                      FlightCase{"BelowTheFirst", kRow, 1.0f, 40, 5, false},
                      FlightCase{"DuplicatesStopAtTheFirst", {1.2f, 1.4f, 1.4f, 1.8f}, 1.4f, 20, 2, true}),
    [](const ::testing::TestParamInfo<FlightCase>& p) { return std::string(p.param.name); });

TEST_F(FinalWallTest, TheFlightRunsOnGameTime) {
    Row(kRow);
    Start();
    engine.clock().SetTimeScale(0.5f);
    finalWall->MoveEnemy(1.2f, [this] { ++arrivals; }, bone);
    for (int i = 0; i < 8; ++i) engine.Frame(kStep);  // one real second: half a wall's time
    EXPECT_EQ(arrivals, 0);
    // Eight frames of 0.125 s at half speed are 0.5 s of game time, and half of the linear way
    // from 0 to 10 is 5.
    EXPECT_EQ(carrier->position().z, 5.0f);
    for (int i = 0; i < 8; ++i) engine.Frame(kStep);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(carrier->position().z, 10.0f);
}

TEST_F(FinalWallTest, WithoutWallsTheFlightEndsAtOnceAndSaysSo) {
    Start();
    finalWall->MoveEnemy(1.5f, [this] { ++arrivals; }, bone);
    EXPECT_EQ(arrivals, 1);  // at once, not on a later frame
    EXPECT_EQ(finalWall->hipBone, bone);
    EXPECT_TRUE(engine.log().ContainsWarning("FinalWall \"Row\" has no walls to fly along: the flight ends at once"));
    // Two further seconds would expose a late second callback or a carrier that moves after all.
    for (int i = 0; i < 16; ++i) engine.Frame(kStep);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(carrier->position(), vec3(1, 2, 0));
}

// ---------------------------------------------------------------- gems

// Sits on the gem template: where each gem appeared, when, and where the hip bone was then.
struct GemSpawn {
    vec3 at{0};
    vec3 hip{0};
    // Real seconds since start-up, so the gaps between gems can be measured while game time is
    // slowed.
    double real = 0;
};

// A recorder that rides on the template. Its pointers are set on the template's copy and have to
// reach the spawned gems, whose OnCreate then writes into the fixture's vector.
class SpawnProbe : public Component {
    GR_COMPONENT(SpawnProbe, 0)
public:
    std::vector<GemSpawn>* spawns = nullptr;
    Transform* hip = nullptr;
    void OnCreate() override {
        // The pointer is still null straight after AddComponent, before the fixture sets it, so a
        // probe created without a vector records nothing.
        if (spawns)
            spawns->push_back(
                {transform().position(), hip ? hip->position() : vec3(0), clock().realtimeSinceStartup()});
    }
};

class FinalWallGemTest : public FinalWallTest {
protected:
    // The base constructor has already made the scene, the final wall and the bone. The
    // Gamemanager is added because credited gems are counted in its gemCollected.
    FinalWallGemTest() {
        gm = scene->CreateObject("Game")->AddComponent<Gamemanager>();
        gemTemplate = std::make_shared<Template>("Gem");
        gemTemplate->root().AddComponent<Gem>();
        SpawnProbe* probe = gemTemplate->root().AddComponent<SpawnProbe>();
        probe->spawns = &spawns;
        probe->hip = bone;
        finalWall->gem = gemTemplate;
    }
    Gamemanager* gm = nullptr;
    TemplateRef gemTemplate;
    std::vector<GemSpawn> spawns;
};

TEST_F(FinalWallGemTest, FiveGemsAreCreditedTwoTenthsOfARealSecondApartWhereTheHipIsThen) {
    Row(kRow);
    Start();
    finalWall->MoveEnemy(1.8f, [this] { ++arrivals; }, bone);
    engine.Frame(0.05);  // the flight is under way
    engine.clock().SetTimeScale(0.25f);  // slow motion does not hold the gems up
    finalWall->SpawnGems(5);
    // Forty frames are 2 real seconds, ample for five gems with four gaps of 0.2 s. At quarter
    // speed they are just 0.5 s of the four-second flight, so the body is still moving when each
    // gem appears.
    for (int i = 0; i < 40; ++i) engine.Frame(0.05);

    ASSERT_EQ(spawns.size(), 5u);
    EXPECT_EQ(gm->gemCollected, 5);
    for (size_t i = 0; i < spawns.size(); ++i) {
        SCOPED_TRACE(i);
        // Exact equality holds because the probe reads both positions at the same moment, as the
        // gem is created.
        EXPECT_EQ(spawns[i].at, spawns[i].hip);
        if (i > 0) {
            // A tolerance is needed here: unlike kStep, 0.05 has no exact binary form, so the
            // summed times carry rounding errors.
            EXPECT_NEAR(spawns[i].real - spawns[i - 1].real, 0.2, 1e-6);
            EXPECT_GT(spawns[i].at.z, spawns[i - 1].at.z);  // the body moved on meanwhile
        }
    }
    // MoveEnemy stored a bone before SpawnGems ran, so the fallback to the row's own position must
    // not have been used.
    EXPECT_FALSE(engine.log().ContainsWarning("FinalWall \"Row\" carries no bone yet: gems are spawned at the final wall itself"));
}

TEST_F(FinalWallGemTest, BeforeAnyFlightGemsAppearAtTheRowItselfAndItSaysSoOnce) {
    Row(kRow);
    Start();
    // No flight was started, so the row has no hip bone yet and falls back to its own position,
    // (0, 0, 5).
    finalWall->SpawnGems(3);
    for (int i = 0; i < 20; ++i) engine.Frame(0.05);

    ASSERT_EQ(spawns.size(), 3u);
    for (const GemSpawn& g : spawns) EXPECT_EQ(g.at, vec3(0, 0, 5));
    EXPECT_EQ(gm->gemCollected, 3);
    // Three gems took the fallback, but the warning is given once, not once per gem.
    EXPECT_EQ(engine.log().Count("FinalWall \"Row\" carries no bone yet: gems are spawned at the final wall itself"), 1);
}

TEST_F(FinalWallGemTest, ACountOfZeroOrLessSpawnsNothing) {
    Row(kRow);
    Start();
    finalWall->SpawnGems(0);
    finalWall->SpawnGems(-3);
    // Half a second of frames, since gems are spread over time and a wrong one could turn up late.
    for (int i = 0; i < 10; ++i) engine.Frame(0.05);
    EXPECT_TRUE(spawns.empty());
    EXPECT_EQ(gm->gemCollected, 0);
}

}  // namespace

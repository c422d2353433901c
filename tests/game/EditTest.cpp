// `gaterun edit` on a small scene in a temporary content folder: a track,
// two objects placed beside it and one that is not, reshaped and moved the
// way an author would, then saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Program.h"
#include "flow/GameClasses.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/paths/PathCreator.h"
#include "runner/SplineObjectPlacer.h"
#include "support/Files.h"

using namespace gr;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;
using gr::test::ReadFile;

// Level1 is switched off, as levels are saved; Gem sits 1 right and 0.5 up
// at z = 5 (measured), Gate at z = 15 with its measurement still to be made,
// Rock has no placer. Badge would turn to the camera if the game ran.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -10], "components": [{"type": "Camera"}]},
    {"name": "Badge", "position": [0, 0, 5], "components": [{"type": "LookAtCamera"}]},
    {"name": "Level1", "active": false, "children": [
      {"name": "Track", "components": [{"type": "PathCreator", "points": [[0,0,0],[0,0,10],[0,0,20]]}]},
      {"name": "Gem", "position": [1, 0.5, 5], "components": [
        {"type": "SplineObjectPlacer", "path": "Level1/Track", "distance": 5, "positionOffset": [1, 0.5, 0]}]},
      {"name": "Gate", "position": [0, 0, 15], "components": [
        {"type": "SplineObjectPlacer", "path": "Level1/Track", "lockY": true}]},
      {"name": "Rock", "position": [3, 0, 3]}
    ]}
  ]
})";

// Searches depth first, an object before its children, and returns the first match, so names
// should be unique in the scene. The pointer leads into `objects` and is valid only as long as
// that JSON lives; nullptr means no match.
const json* FindObject(const json& objects, const std::string& name) {
    for (const json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (const json* found = FindObject(o["children"], name)) return found;
    }
    return nullptr;
}

// The ASSERT leaves only this helper, not the calling test. It keeps the loop from indexing a
// value that is not a three-element array.
void ExpectNear(const json& actual, const vec3& expected) {
    ASSERT_TRUE(actual.is_array() && actual.size() == 3) << actual.dump();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i].get<float>(), expected[i], 1e-3) << actual.dump();
}

class EditTest : public ::testing::Test {
protected:
    // The folder must exist before the stream opens, as an ofstream creates no folders. The stream
    // is a temporary, so the scene is flushed and closed before the first `Edit` reads it.
    void SetUp() override {
        dir = gr::test::FreshDir("gr-edit");
        sceneFile = dir / "scenes" / "Edit.json";
        fs::create_directories(dir / "scenes");
        std::ofstream(sceneFile) << kScene;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `gaterun edit --content DIR Edit ARGS...`; returns the exit code.
    int Edit(const std::vector<std::string>& args) {
        // `argv` holds pointers into these strings, so the list is completed before the first
        // `c_str()` is taken and stays alive until `Run` returns.
        std::vector<std::string> all{"gaterun", "edit", "--content", dir.string(), "Edit"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<const char*> argv;
        for (const std::string& a : all) argv.push_back(a.c_str());
        // Both streams are emptied first, so a test that edits twice sees only the last run's
        // text. Each call also makes a new Program, leaving the files as the only thing carried
        // between runs.
        out.str("");
        err.str("");
        Program program(out, err);
        return program.Run(static_cast<int>(argv.size()), argv.data());
    }
    static json Saved(const fs::path& file) { return json::parse(ReadFile(file)); }
    // The saved SplineObjectPlacer of an object (an empty object when there is none).
    static json Placer(const json& saved, const std::string& name) {
        // Looks the object up in the caller's JSON and returns a copy of the component, so the
        // result may outlive `saved`.
        const json* o = FindObject(saved["objects"], name);
        EXPECT_TRUE(o) << name;
        if (o && o->contains("components"))
            for (const json& c : (*o)["components"])
                if (c.value("type", "") == "SplineObjectPlacer") return c;
        return json::object();
    }

    fs::path dir, sceneFile;
    std::ostringstream out, err;
};

// Gem's stored distance of 5 is kept as a length, not as a share of the track, although the track
// grows from 20 to about 28.28.
TEST_F(EditTest, ReshapingThePathCarriesThePlacedObjectsAndSavesThem) {
    // The track turns 45 degrees to the right.
    ASSERT_EQ(Edit({"--path-points", "Level1/Track", "0", "0", "0", "10", "0", "10", "20", "0", "20"}), 0) << err.str();

    // On a 45 degree line, 5 along the track is 5 / sqrt(2) = 3.54 in both x and z. Gem's offset
    // (1, 0.5, 0) is added in world axes, not turned with the track, which gives (4.54, 0.5,
    // 3.54).
    const float d = 5 / std::sqrt(2.f);
    const json saved = Saved(sceneFile);
    const json* gem = FindObject(saved["objects"], "Gem");
    ASSERT_TRUE(gem);
    ExpectNear((*gem)["position"], vec3(d + 1, 0.5f, d));
    ExpectNear((*gem)["rotation"], {0, 45, 0});
    const json gemPlacer = Placer(saved, "Gem");
    EXPECT_NEAR(gemPlacer["distance"].get<float>(), 5, 1e-3);
    ExpectNear(gemPlacer["positionOffset"], {1, 0.5f, 0});
    EXPECT_EQ(gemPlacer["path"], "Level1/Track");

    // Gate was measured when the scene opened (15 along the track); its heading is locked.
    const json gatePlacer = Placer(saved, "Gate");
    // Gate has no distance in the scene text, so 15 can only come from measuring its z = 15
    // against the old straight track. On the new one that is 15 / sqrt(2) = 10.61 in x and z.
    EXPECT_NEAR(gatePlacer["distance"].get<float>(), 15, 1e-3);
    const json* gate = FindObject(saved["objects"], "Gate");
    ExpectNear((*gate)["position"], vec3(15 / std::sqrt(2.f), 0, 15 / std::sqrt(2.f)));
    // An unturned object is saved without a "rotation" key, so the key's absence shows that the
    // heading stayed put.
    EXPECT_FALSE(gate->contains("rotation")) << gate->dump();

    // The path's new points, the object without a placer untouched.
    ExpectNear(FindObject(saved["objects"], "Track")->at("components")[0]["points"][1], {10, 0, 10});
    ExpectNear(FindObject(saved["objects"], "Rock")->at("position"), {3, 0, 3});
    // Only the editing aids acted: the game's components did not run.
    EXPECT_FALSE(FindObject(saved["objects"], "Badge")->contains("rotation"));

    const std::string text = out.str();
    EXPECT_NE(text.find("re-placed Level1/Gem at (4.54, 0.50, 3.54): distance 5.00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("re-placed Level1/Gate at (10.61, 0.00, 10.61): distance 15.00\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Rock"), std::string::npos) << text;
}

// On the old track, (-2, 0, 8) measures as distance 8 and offset (-2, 0, 0). The new track is also
// straight along z, so re-placing gives the same position. Had the old measurement been used, Gem
// would have jumped back to (1, 0.5, 5).
TEST_F(EditTest, AMovedObjectIsMeasuredBeforeThePathIsReshaped) {
    ASSERT_EQ(Edit({"--move", "Level1/Gem", "-2", "0", "8", "--move", "Level1/Rock", "4", "0", "4", "--path-points",
                    "Level1/Track", "0", "0", "0", "0", "0", "30"}),
              0)
        << err.str();

    const json saved = Saved(sceneFile);
    const json gemPlacer = Placer(saved, "Gem");
    EXPECT_NEAR(gemPlacer["distance"].get<float>(), 8, 1e-3);
    ExpectNear(gemPlacer["positionOffset"], {-2, 0, 0});
    ExpectNear(FindObject(saved["objects"], "Gem")->at("position"), {-2, 0, 8});
    ExpectNear(FindObject(saved["objects"], "Rock")->at("position"), {4, 0, 4});

    const std::string text = out.str();
    EXPECT_NE(text.find("moved Level1/Gem to (-2.00, 0.00, 8.00): distance 8.00, positionOffset (-2.00, 0.00, 0.00)\n"),
              std::string::npos)
        << text;
    // Without a placer there is nothing to measure, so the line ends after the position.
    EXPECT_NE(text.find("moved Level1/Rock to (4.00, 0.00, 4.00)\n"), std::string::npos) << text;
}

// Round trip: the edited copy takes the scene file's place and is built by the game's own loader,
// which finds it by the scene name "Edit".
TEST_F(EditTest, TheSavedSceneLoadsBackWithTheMeasuredFields) {
    const fs::path copy = dir / "copy.json";
    const std::string original = ReadFile(sceneFile);
    ASSERT_EQ(Edit({"--path-points", "Level1/Track", "0", "0", "0", "0", "0", "10", "5", "0", "20", "--out",
                    copy.string()}),
              0)
        << err.str();
    EXPECT_EQ(ReadFile(sceneFile), original);  // --out leaves the scene file alone
    fs::rename(copy, sceneFile);

    Engine engine;
    Registry registry;
    // The classes are registered before `BuildScene`, which has to turn type names such as
    // "SplineObjectPlacer" into components.
    RegisterGameClasses(registry);
    ContentLoader loader(engine, registry, dir.string());
    Scene& scene = engine.NewScene("Edit", false);
    // An empty string means success. The scene is built but never started and no frame runs, so
    // the positions checked below come from the file and not from a component's update.
    ASSERT_EQ(loader.BuildScene("Edit", scene), "");

    SceneObject* gem = scene.Find("Level1/Gem");
    ASSERT_TRUE(gem);
    auto* placer = gem->GetComponent<SplineObjectPlacer>();
    ASSERT_TRUE(placer);
    PathCreator* track = scene.Find("Level1/Track")->GetComponent<PathCreator>();
    // The saved text "Level1/Track" must resolve to the very component in this scene, so pointers
    // are compared.
    EXPECT_EQ(placer->path.get(), track);
    EXPECT_NEAR(placer->distance, 5, 1e-3);
    // The scene text sets no instruction, so this checks that the value is still Stop after saving
    // and loading.
    EXPECT_EQ(placer->pathInstruction, EndOfPathInstruction::Stop);
    // This track bends, so the expected point is asked of the loaded path instead of being worked
    // out by hand. The offset is again added in world axes.
    const vec3 expected = track->GetPointAtDistance(5) + vec3(1, 0.5f, 0);
    const vec3 at = gem->transform().position();
    EXPECT_NEAR(at.x, expected.x, 1e-3);
    EXPECT_NEAR(at.y, expected.y, 1e-3);
    EXPECT_NEAR(at.z, expected.z, 1e-3);
}

struct BadEdit {
    const char* name;
    std::vector<std::string> args;
    // In the table, 1 goes with well-formed arguments that name something the scene cannot
    // provide, and 2 with arguments that are themselves malformed.
    int code;
    const char* message;  // part of the error text
};

void PrintTo(const BadEdit& c, std::ostream* os) { *os << c.name; }

class EditBadInputTest : public EditTest, public ::testing::WithParamInterface<BadEdit> {};

// The file is compared as text, so even a rewrite with equal content but different formatting
// would fail.
TEST_P(EditBadInputTest, SaysWhyAndSavesNothing) {
    const BadEdit& c = GetParam();
    const std::string original = ReadFile(sceneFile);
    EXPECT_EQ(Edit(c.args), c.code);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(ReadFile(sceneFile), original);
    EXPECT_EQ(out.str().find("saved"), std::string::npos) << out.str();
}

// "inf" has its own row because common number parsers accept it, unlike "x". "halfAPoint" gives
// seven numbers: two whole points and one left over. "pathTwice" repeats the option for the same
// object, with each use valid by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, EditBadInputTest,
    ::testing::Values(
        BadEdit{"unknownObject", {"--move", "Level1/Nobody", "1", "2", "3"}, 1, "no object \"Level1/Nobody\" to move"},
        BadEdit{"notAPath", {"--path-points", "Level1/Rock", "0", "0", "0", "0", "0", "1"}, 1,
                "no PathCreator on \"Level1/Rock\""},
        BadEdit{"notANumber", {"--move", "Level1/Gem", "1", "x", "3"}, 2, "\"x\" is not a finite number"},
        BadEdit{"notFinite", {"--move", "Level1/Gem", "1", "inf", "3"}, 2, "\"inf\" is not a finite number"},
        BadEdit{"shortMove", {"--move", "Level1/Gem", "1", "2"}, 2, "needs OBJECT x y z"},
        BadEdit{"halfAPoint", {"--path-points", "Level1/Track", "0", "0", "0", "0", "0", "1", "2"}, 2,
                "three numbers each"},
        BadEdit{"pathTwice",
                {"--path-points", "Level1/Track", "0", "0", "0", "0", "0", "1", "--path-points", "Level1/Track", "0",
                 "0", "0", "0", "0", "2"},
                2, "give it once"}),
    [](const ::testing::TestParamInfo<BadEdit>& p) { return std::string(p.param.name); });

// Even with no edits asked for, opening must fail with 1. The missing file must not be created,
// and the truncated one must keep its exact text so that its author can still repair it.
TEST_F(EditTest, AMissingOrDamagedSceneIsToldAndNothingIsWritten) {
    fs::remove(sceneFile);
    EXPECT_EQ(Edit({}), 1);
    EXPECT_NE(err.str().find("scenes/Edit.json"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(sceneFile));

    std::ofstream(sceneFile) << "{\"objects\": [";
    EXPECT_EQ(Edit({}), 1);
    EXPECT_EQ(ReadFile(sceneFile), "{\"objects\": [");
}

// The target's parent folder does not exist, so the write fails after the scene itself has opened
// properly. The scene file must not serve as a fallback target.
TEST_F(EditTest, AnUnwritableTargetIsToldAndTheSceneFileIsKept) {
    const std::string original = ReadFile(sceneFile);
    EXPECT_EQ(Edit({"--out", (dir / "no-such-folder" / "x.json").string()}), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
    EXPECT_EQ(ReadFile(sceneFile), original);
}

}  // namespace

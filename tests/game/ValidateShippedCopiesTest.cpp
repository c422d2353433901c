// What `gaterun validate` says about copies of the shipped content with one
// plausible designer's mistake each: every mistake adds exactly one line, and
// that line names the file, the object and the field. The copies are made by
// editing the shipped files' JSON the way a designer would (an override in a
// scene, a changed row), so the cases follow the content as it changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ValidateCommand.h"
#include "support/Files.h"
#include "support/Gaterun.h"

namespace {

namespace fs = std::filesystem;
using gr::ValidateCommand;
using gr::test::ReadFile;
using gr::test::WriteFile;
using nlohmann::json;

// A copy of the shipped content whose files are edited as JSON.
class ContentCopy {
public:
    explicit ContentCopy(const fs::path& dir) : dir_(dir) {}

    // A file's JSON, read once and written back by Save.
    json& File(const std::string& path) {
        for (auto& [p, j] : files_)
            if (p == path) return j;
        files_.emplace_back(path, json::parse(ReadFile(dir_ / path)));
        return files_.back().second;
    }
    void Save() {
        for (const auto& [path, j] : files_) WriteFile(dir_ / path, j.dump(2));
    }

private:
    fs::path dir_;
    std::vector<std::pair<std::string, json>> files_;
};

json* Named(json& list, const std::string& name) {
    for (json& o : list)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// The object of a scene file at a path of names: one the file holds, or (made when the file
// has none) the entry that changes a child its template gave.
json& At(json& scene, const std::vector<std::string>& names) {
    json* o = Named(scene["objects"], names.front());
    EXPECT_NE(o, nullptr) << names.front();
    for (size_t i = 1; i < names.size(); ++i) {
        json& children = (*o)["children"];
        if (!children.is_array()) children = json::array();
        json* child = Named(children, names[i]);
        if (!child) {
            children.push_back({{"name", names[i]}});
            child = &children.back();
        }
        o = child;
    }
    return *o;
}

// Sets a field of the object's component of class `cls`: in the object's own component
// entry, or through "set" (an instance, or a child its template gave).
void Set(json& object, const std::string& cls, const std::string& field, json value) {
    if (object.contains("components"))
        for (json& c : object["components"])
            if (c.value("type", "") == cls) {
                c[field] = std::move(value);
                return;
            }
    object["set"][cls][field] = std::move(value);
}

// The first track object placed from a template, in the scene's levels in file order: the
// level's name and the object's.
struct Placed {
    std::string level, name;
};
Placed FirstPlaced(json& scene, const std::string& templatePath) {
    for (const json& level : scene["objects"]) {
        if (level.value("instance", "") != "templates/level/level.json") continue;
        for (const json& child : level.value("children", json::array())) {
            if (child.value("name", "") != "TrackObjects") continue;
            for (const json& c : child.value("children", json::array()))
                if (c.value("instance", "") == templatePath) return {level["name"], c.value("name", "")};
        }
    }
    ADD_FAILURE() << "no track object placed from " << templatePath;
    return {};
}

// A field of a component of a template's object, as the template file writes it.
json TemplateField(ContentCopy& copy, const std::string& file, const std::vector<std::string>& names,
                   const std::string& cls, const std::string& field) {
    json* o = &copy.File(file)["template"];
    for (const std::string& n : names) {
        o = Named((*o)["children"], n);
        if (!o) {
            ADD_FAILURE() << file << " has no " << n;
            return json();
        }
    }
    for (const json& c : o->value("components", json::array()))
        if (c.value("type", "") == cls && c.contains(field)) return c[field];
    ADD_FAILURE() << file << " writes no " << cls << "." << field;
    return json();
}

// The shipped level template's wall row, its paths put under the scene's level `level`.
json WallsOf(ContentCopy& copy, const std::string& level) {
    json walls = TemplateField(copy, "templates/level/level.json", {"FinalWall"}, "FinalWall", "walls");
    for (json& w : walls) {
        std::string path = w.value("wall", "");
        if (path.rfind("Level/", 0) == 0) w["wall"] = level + path.substr(5);
    }
    return walls;
}

struct Case {
    const char* name;
    std::function<void(ContentCopy&)> edit;
    std::string begins;    // the line's file, object and field
    std::string contains;  // and what it says
};
// A case is shown by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"EmptyLevelList",
     [](ContentCopy& c) { Set(At(c.File("scenes/Meadow.json"), {"Game"}), "Gamemanager", "levels", json::array()); },
     "scenes/Meadow.json: Game: Gamemanager.levels: ", "the list of levels is empty"},
    {"RunnerEndWiredToNothing",
     [](ContentCopy& c) {
         Set(At(c.File("scenes/Meadow.json"), {"Level1", "Runner"}), "CharaterUpgradeSystem", "reachedEnd",
             json::array());
     },
     "scenes/Meadow.json: Level1/Runner: CharaterUpgradeSystem.reachedEnd: ", "wired to nothing"},
    {"RunEndsBeyondTheBoss",
     [](ContentCopy& c) { At(c.File("scenes/Meadow.json"), {"Level1", "EndPosition"})["position"] = {0, 0, 5000}; },
     "scenes/Meadow.json: Level1/Runner: CharaterUpgradeSystem.endPosition: ", "at or beyond the boss"},
    {"BossIsAnEnemyOnTheTrack",
     [](ContentCopy& c) {
         json& scene = c.File("scenes/Meadow.json");
         const Placed grunt = FirstPlaced(scene, "templates/enemies/grunt.json");
         Set(At(scene, {grunt.level}), "Level", "mainEnemy", grunt.level + "/TrackObjects/" + grunt.name);
     },
     "scenes/Meadow.json: Level", "Level.mainEnemy: Enemy"},
    {"LastMultiplierNotInTenths",
     [](ContentCopy& c) {
         json walls = WallsOf(c, "Level1");
         walls.back()["mul"] = walls.back()["mul"].get<double>() + 0.05;
         Set(At(c.File("scenes/Meadow.json"), {"Level1", "FinalWall"}), "FinalWall", "walls", walls);
     },
     "scenes/Meadow.json: Level1/FinalWall: FinalWall.walls[", "is never the reward ratio"},
    {"MultipliersNotRising",
     [](ContentCopy& c) {
         json walls = WallsOf(c, "Level1");
         std::swap(walls[0]["mul"], walls[1]["mul"]);
         Set(At(c.File("scenes/Meadow.json"), {"Level1", "FinalWall"}), "FinalWall", "walls", walls);
     },
     "scenes/Meadow.json: Level1/FinalWall: FinalWall.walls[1].mul: ", "does not rise above the wall before"},
    {"WallEntryWithoutAWall",
     [](ContentCopy& c) {
         json walls = WallsOf(c, "Level1");
         walls[0]["wall"] = "Level1/Track";
         Set(At(c.File("scenes/Meadow.json"), {"Level1", "FinalWall"}), "FinalWall", "walls", walls);
     },
     "scenes/Meadow.json: Level1/FinalWall: FinalWall.walls[0].wall: ", "Track carries no Wall"},
    {"PickupLabelContradictsItsChange",
     [](ContentCopy& c) {
         json& scene = c.File("scenes/Meadow.json");
         const Placed pickup = FirstPlaced(scene, "templates/track/pickup.json");
         Set(At(scene, {pickup.level, "TrackObjects", pickup.name}), "PickObjects", "LEVEL_CHANGE", 4);
         Set(At(scene, {pickup.level, "TrackObjects", pickup.name, "Label"}), "Label", "text", "+5");
     },
     "scenes/Meadow.json: Level", "Label.text: reads \"+5\", but the pickup changes the level by +4"},
    {"GateLabelContradictsItsChange",
     [](ContentCopy& c) {
         json& scene = c.File("scenes/Meadow.json");
         const Placed gate = FirstPlaced(scene, "templates/track/gates/add.json");
         Set(At(scene, {gate.level, "TrackObjects", gate.name}), "MultiplayerGate", "LEVEL_CHANGE", 97);
     },
     "scenes/Meadow.json: Level", "MultiplayerGate.label: the label reads"},
    {"GateSignOfAnotherType",
     [](ContentCopy& c) {
         json& scene = c.File("scenes/Meadow.json");
         const Placed gate = FirstPlaced(scene, "templates/track/gates/add.json");
         json& placed = At(scene, {gate.level, "TrackObjects", gate.name});
         const int n = placed["set"]["MultiplayerGate"].value("LEVEL_CHANGE", 0);
         // The multiplying gate's sign on an adding gate, with the right number.
         Set(At(scene, {gate.level, "TrackObjects", gate.name, "Label"}), "Label", "text",
             "<sprite=2>" + std::to_string(n));
     },
     "scenes/Meadow.json: Level", "MultiplayerGate.label: the label reads \"<sprite=2>"},
    {"TapToChargeThatAddsNothing",
     [](ContentCopy& c) { Set(At(c.File("scenes/Harbor.json"), {"Game"}), "Gamemanager", "tapDelataVal", 0); },
     "scenes/Harbor.json: Game: Gamemanager.tapDelataVal: ", "the punch power is always 0"},
    {"NoLevelsPerGroupOfTheLevelBar",
     [](ContentCopy& c) {
         Set(At(c.File("scenes/Meadow.json"), {"HUD"}), "UImanager", "numberOfLevelsPerMonster", 0);
     },
     "scenes/Meadow.json: HUD: UImanager.numberOfLevelsPerMonster: ", "a group holds at least 1"},
    {"RunnerBelowLevelOne",
     [](ContentCopy& c) {
         Set(At(c.File("scenes/Meadow.json"), {"Level1", "Runner"}), "CharaterUpgradeSystem", "playerLevel", 0);
     },
     "scenes/Meadow.json: Level1/Runner: CharaterUpgradeSystem.playerLevel: ", "0 is below 1"},
    // What the window draws: a mesh the renderer has no shape for, a picture that is not there.
    {"MeshNothingCanDraw",
     [](ContentCopy& c) {
         json& environment = At(c.File("scenes/Meadow.json"), {"Lanterns"});
         Set(environment["children"][0], "Renderer", "mesh", "cylindre");
     },
     "scenes/Meadow.json: Lanterns/", "Renderer.mesh: the renderer cannot draw a mesh \"cylindre\""},
    {"SpriteNothingCanDraw", [](ContentCopy& c) { c.File("characters/ninja.json")["icon"] = "icons/ninjaa"; },
     "characters/ninja.json: CharacterLevelUpData.icon: ", "no sprite \"icons/ninjaa\""},
    // The scene table's fit: a scene whose levels start elsewhere than its row, a row longer than its scene.
    {"SceneStartsAfterItsRow",
     [](ContentCopy& c) {
         json& game = At(c.File("scenes/Harbor.json"), {"Game"});
         const int base = game["set"]["Gamemanager"].value("baseLevelNumber", 0);
         Set(game, "Gamemanager", "baseLevelNumber", base + 1);
     },
     "scenes/Loading.json: SceneLoader: SceneLoader.loadingData[", "Harbor's baseLevelNumber is"},
    {"RowLongerThanItsScene",
     [](ContentCopy& c) {
         json& game = At(c.File("scenes/Meadow.json"), {"Game"});
         json levels = game["set"]["Gamemanager"]["levels"];
         levels.erase(levels.size() - 1);
         Set(game, "Gamemanager", "levels", levels);
     },
     "scenes/Loading.json: SceneLoader: SceneLoader.loadingData[0].maxLevel: 1 of the numbers 0 to ",
     "play random replays: Meadow has"},
};

class ValidateShippedCopiesTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gr_copies_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(dir);
        fs::copy(gr::test::ShippedContent(), dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The lines of `a` that `b` does not have (each line counted as often as it comes).
std::vector<std::string> Minus(std::vector<std::string> a, std::vector<std::string> b) {
    std::vector<std::string> out;
    for (const std::string& line : a) {
        auto it = std::find(b.begin(), b.end(), line);
        if (it == b.end())
            out.push_back(line);
        else
            b.erase(it);
    }
    return out;
}

TEST_P(ValidateShippedCopiesTest, OneMistakeGivesOneLineNamingFileObjectAndField) {
    const std::vector<std::string> before = ValidateCommand::Problems(dir.string());
    ContentCopy copy(dir);
    GetParam().edit(copy);
    copy.Save();
    const std::vector<std::string> after = ValidateCommand::Problems(dir.string());
    EXPECT_EQ(Minus(before, after), std::vector<std::string>{}) << "the mistake hid other problems";
    const std::vector<std::string> added = Minus(after, before);
    ASSERT_EQ(added.size(), 1u) << ::testing::PrintToString(added);
    EXPECT_EQ(added[0].substr(0, GetParam().begins.size()), GetParam().begins) << added[0];
    EXPECT_NE(added[0].find(GetParam().contains), std::string::npos) << added[0];
}

INSTANTIATE_TEST_SUITE_P(Mistakes, ValidateShippedCopiesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

}  // namespace

// One scene checked alone: what stops it loading, else its classes' checks, with the same
// lines validate gives for the whole folder.
class ValidateOneSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gr::test::FreshDir("gr_one_scene");
        fs::copy(gr::test::ShippedContent(), dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ValidateOneSceneTest, TellsTheSceneOwnProblemsAndWhatStopsItLoading) {
    EXPECT_EQ(ValidateCommand::SceneProblems(dir.string(), "Meadow"), std::vector<std::string>{});

    ContentCopy copy(dir);
    Set(At(copy.File("scenes/Meadow.json"), {"Game"}), "Gamemanager", "levels", json::array());
    copy.Save();
    const std::vector<std::string> alone = ValidateCommand::SceneProblems(dir.string(), "Meadow");
    ASSERT_EQ(alone.size(), 1u) << ::testing::PrintToString(alone);
    EXPECT_EQ(alone[0].rfind("scenes/Meadow.json: Game: Gamemanager.levels: ", 0), 0u) << alone[0];
    const std::vector<std::string> all = ValidateCommand::Problems(dir.string());
    EXPECT_NE(std::find(all.begin(), all.end(), alone[0]), all.end()) << ::testing::PrintToString(all);

    WriteFile(dir / "scenes" / "Meadow.json", "{\"objects\": [");
    const std::vector<std::string> broken = ValidateCommand::SceneProblems(dir.string(), "Meadow");
    ASSERT_EQ(broken.size(), 1u) << ::testing::PrintToString(broken);
    EXPECT_NE(broken[0].find("Meadow"), std::string::npos) << broken[0];

    EXPECT_EQ(ValidateCommand::SceneProblems(dir.string(), "NoSuchScene").size(), 1u);
}

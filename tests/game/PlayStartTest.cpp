// Where a play starts and what it plays while the content changes: --scene
// and --entry play a gameplay scene directly, --level starts from a level
// number, and --watch reloads the running scene when a content file changes.
// The content is a small folder written by the test: a loading scene whose
// table sends every level number to "Other", and a gameplay scene "Play" with
// three levels from level number 5 and buttons that win and reload.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/PlaySession.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "support/Files.h"
#include "support/Gaterun.h"

namespace {

namespace fs = std::filesystem;
using gr::test::Gaterun;
using gr::test::Quoted;
using gr::test::WriteFile;
using nlohmann::json;

// A gameplay scene of three levels whose first plays at level number `base`; `marker` names
// one more object.
std::string GameplayScene(int base, const std::string& marker = "Start") {
    return R"({"objects": [
  {"name": "Game", "components": [{"type": "Gamemanager", "levels": ["Level1", "Level2", "Level3"],
                                   "baseLevelNumber": )" +
           std::to_string(base) + R"(}]},
  {"name": "Level1", "active": false, "components": [{"type": "Level"}]},
  {"name": "Level2", "active": false, "components": [{"type": "Level"}]},
  {"name": "Level3", "active": false, "components": [{"type": "Level"}]},
  {"name": ")" + marker + R"("},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "WinButton", "components": [
      {"type": "Button", "onClick": [{"target": "Game", "component": "Gamemanager", "op": "GameWin"}]}]},
    {"name": "ReloadButton", "components": [
      {"type": "Button", "onClick": [{"target": "Game", "component": "Gamemanager", "op": "ReloadScene"}]}]}]}
]})";
}

class PlayStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gr::test::FreshDir("gr_start");
        content = dir / "content";
        data = dir / "data";
        WriteFile(content / "scenes/Loading.json", R"({"objects": [
  {"name": "SceneLoader", "components": [{"type": "SceneLoader", "loadingData": [{"maxLevel": 1000, "sceneName": "Other"}]}]},
  {"name": "LoadingScreen", "components": [{"type": "LoadingScene", "loadingTime": 0.1}]}]})");
        WriteFile(content / "scenes/Play.json", GameplayScene(5));
        WriteFile(content / "scenes/Other.json", GameplayScene(0));
        WriteFile(dir / "win.json", R"([{"t": 0.5, "click": "WinButton"}, {"t": 1.0, "click": "ReloadButton"}])");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless play of the folder with these options; the exit code, the summary and the errors.
    int Play(const std::string& options, json& summary, std::string& errors) {
        int code = 0;
        const fs::path err = dir / "err.txt";
        const std::string out = Gaterun("--headless --services none --content " + Quoted(content.string()) +
                                            " --data " + Quoted(data.string()) + " " + options,
                                        code, err);
        summary = json::parse(out, nullptr, false);
        errors = gr::test::ReadFile(err);
        return code;
    }

    fs::path dir, content, data;
};

// The scene and entry of each attempt: --scene skips the loading scene and keeps every attempt
// in its scene; --entry sets the saved level number to the one that plays the entry; --level
// starts from a level number through the scene table as a launch does.
TEST_F(PlayStartTest, TheScenesAndLevelsAPlayStartsFrom) {
    const std::string win = "--input " + Quoted((dir / "win.json").string()) + " --until scene-load:2";
    struct Case {
        std::string options;
        json sceneLoads;
        const char* scene;  // of the first attempt
        int level, entry;   // of the first attempt
        int savedAfter;     // the saved level number after its win
    };
    const Case cases[] = {
        {"--scene Play --entry 1 " + win, {"Play", "Play"}, "Play", 6, 1, 7},
        {"--scene Play --entry 0 " + win, {"Play", "Play"}, "Play", 5, 0, 6},
        {"--scene Play --level 7 " + win, {"Play", "Play"}, "Play", 7, 2, 8},
        {"--level 2 --input " + Quoted((dir / "win.json").string()) + " --until scene-load:3",
         {"Loading", "Other", "Other"}, "Other", 2, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        fs::remove_all(data);
        json s;
        std::string errors;
        ASSERT_EQ(Play(c.options, s, errors), 0) << errors;
        EXPECT_EQ(s["sceneLoads"], c.sceneLoads);
        ASSERT_GE(s["attempts"].size(), 1u) << s.dump(1);
        const json& first = s["attempts"][0];
        EXPECT_EQ(first["scene"], c.scene);
        EXPECT_EQ(first["level"], c.level);
        EXPECT_EQ(first["entry"], c.entry);
        EXPECT_EQ(first["outcome"], "won");
        EXPECT_EQ(s["store"]["level"], c.savedAfter);
    }
}

TEST_F(PlayStartTest, AStartThatCannotBeMadeIsToldBeforeAnythingPlays) {
    struct Case {
        std::string options;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"--scene Play --entry 3", 2, "--entry 3: Play has 3 levels (entries 0 to 2)"},
        {"--scene Loading", 2, "--scene Loading: the scene holds no game controller"},
        {"--scene Nowhere", 1, "the scene \"Nowhere\" could not be loaded"},
        {"--entry 1", 2, "--entry requires --scene"},
        {"--scene Play --entry 1 --level 2", 2, "excludes"},
        {"--level -1", 2, "--level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        json s;
        std::string errors;
        EXPECT_EQ(Play(c.options, s, errors), c.code);
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        EXPECT_TRUE(s.is_discarded()) << s.dump();
    }
    // Nothing was saved.
    int code = 0;
    EXPECT_EQ(Gaterun("store dump --data " + Quoted(data.string()), code), "{}\n");
}

// A play in this process, stepped frame by frame, while the test edits the content.
class WatchTest : public PlayStartTest {
protected:
    void Open() {
        gr::PlayOptions o;
        o.contentDir = content.string();
        o.dataDir = data.string();
        o.services = false;
        o.scene = "Play";
        o.entry = 1;
        o.watch = true;
        session = std::make_unique<gr::PlaySession>(o, err);
        ASSERT_EQ(session->Open(), 0) << err.str();
    }
    // Steps past the next look at the folder.
    void StepPastALook() {
        for (int i = 0; i <= gr::PlaySession::kWatchFrames + 1; ++i) session->Step();
    }
    gr::Scene& scene() { return session->engine().activeScene(); }

    std::ostringstream err;
    std::unique_ptr<gr::PlaySession> session;
};

TEST_F(WatchTest, AChangedFileReloadsTheSceneAndBrokenContentKeepsItRunning) {
    Open();
    StepPastALook();
    EXPECT_EQ(err.str(), "");  // nothing changed yet
    EXPECT_NE(scene().Find("Start"), nullptr);
    const int level = session->engine().store().GetInt("level", -1);
    EXPECT_EQ(level, 6);

    // An edit: the scene reloads as the file now reads, at the same level.
    WriteFile(content / "scenes/Play.json", GameplayScene(5, "Edited"));
    StepPastALook();
    EXPECT_NE(err.str().find("watch: scenes/Play.json changed; Play reloads, the saved progress stays"),
              std::string::npos)
        << err.str();
    EXPECT_NE(scene().Find("Edited"), nullptr);
    EXPECT_EQ(scene().Find("Start"), nullptr);
    EXPECT_EQ(session->engine().store().GetInt("level", -1), level);
    EXPECT_EQ(session->engine().sceneLoadCount(), 2);
    EXPECT_EQ(session->watchProblem(), "");

    // A file that no longer validates: the scene stays, and the problem is told.
    err.str("");
    WriteFile(content / "scenes/Other.json", R"({"objects": [{"name": "Game", "components": [{"type": "Gamemanagr"}]}]})");
    StepPastALook();
    EXPECT_EQ(session->engine().sceneLoadCount(), 2);
    EXPECT_NE(scene().Find("Edited"), nullptr);
    EXPECT_NE(session->watchProblem().find("scenes/Other.json changed, and the content has problems; Play keeps running"),
              std::string::npos)
        << session->watchProblem();
    EXPECT_NE(session->watchProblem().find("unknown component class \"Gamemanagr\""), std::string::npos)
        << session->watchProblem();
    EXPECT_NE(err.str().find("Gamemanagr"), std::string::npos) << err.str();

    // Mended, the content reloads again; a look with nothing changed does nothing.
    WriteFile(content / "scenes/Other.json", GameplayScene(0));
    StepPastALook();
    EXPECT_EQ(session->engine().sceneLoadCount(), 3);
    EXPECT_EQ(session->watchProblem(), "");
    StepPastALook();
    EXPECT_EQ(session->engine().sceneLoadCount(), 3);
    std::ostringstream out;
    EXPECT_EQ(session->Finish(out), 0);
    EXPECT_EQ(json::parse(out.str())["sceneLoads"], json({"Play", "Play", "Play"}));
}

}  // namespace

// The walk-through of docs/authoring.md: its new scene, docs/examples/Dunes.json,
// put into a copy of the shipped content, validates; each of its levels is won
// by the bot and lost by a runner nobody steers, played directly with --scene
// and --entry; with the row the walk-through adds, the scene table plays its
// levels at their level numbers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BalanceCommand.h"
#include "support/Files.h"
#include "support/Gaterun.h"

namespace {

namespace fs = std::filesystem;
using gr::test::Gaterun;
using gr::test::Quoted;
using nlohmann::json;

const fs::path kExample = fs::path(__FILE__).parent_path().parent_path().parent_path() / "docs" / "examples" / "Dunes.json";

class WalkthroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gr::test::FreshDir("gr_walkthrough");
        content = dir / "content";
        fs::copy(gr::test::ShippedContent(), content, fs::copy_options::recursive);
        fs::copy_file(kExample, content / "scenes" / "Dunes.json");
        gr::test::WriteFile(dir / "start.json", R"([{"t": 1.0, "click": "StartButton"}])");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless play of one entry of the new scene from a fresh game; its first attempt.
    json Play(int entry, const std::string& options) {
        fs::remove_all(dir / "data");
        int code = 0;
        const std::string out = Gaterun("--headless --services none --content " + Quoted(content.string()) +
                                            " --data " + Quoted((dir / "data").string()) + " --scene Dunes --entry " +
                                            std::to_string(entry) + " --max-seconds 120 " + options,
                                        code);
        EXPECT_EQ(code, 0) << out;
        const json s = json::parse(out, nullptr, false);
        EXPECT_TRUE(s.is_object() && s["attempts"].size() == 1u) << out;
        return s.is_object() && !s["attempts"].empty() ? s["attempts"][0] : json::object();
    }

    fs::path dir, content;
};

TEST_F(WalkthroughTest, TheNewSceneValidatesAndEachOfItsLevelsIsWonOnlyBySteering) {
    int code = 0;
    EXPECT_EQ(Gaterun("validate --content " + Quoted(content.string()), code), "content ok\n");
    EXPECT_EQ(code, 0);
    // The well-chosen paths the walk-through works out by hand, and the bosses they meet.
    const int path[] = {78, 190}, boss[] = {50, 120};
    for (int entry : {0, 1}) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        const json won = Play(entry, "--bot --until reward --until loss");
        EXPECT_EQ(won["outcome"], "won");
        EXPECT_EQ(won["level"], 24 + entry);  // the scene's baseLevelNumber and the entry
        EXPECT_EQ(won["runnerLevel"], path[entry]);
        EXPECT_EQ(won["bossLevel"], boss[entry]);
        EXPECT_GE(won["gems"].get<int>(), 5);
        const json unsteered = Play(entry, "--input " + Quoted((dir / "start.json").string()) + " --until loss");
        EXPECT_EQ(unsteered["outcome"], "lost");
        EXPECT_EQ(unsteered["runEnd"], "beaten");
    }
}

TEST_F(WalkthroughTest, WithItsRowTheTablePlaysTheNewLevelsAtTheirNumbers) {
    // The walk-through's table: Harbor's row ends at 24, the new scene's covers 24 and 25, and
    // Harbor goes on past it.
    const fs::path file = content / "scenes" / "Loading.json";
    json loading = json::parse(gr::test::ReadFile(file));
    for (json& o : loading["objects"])
        for (json& c : o["components"])
            if (c["type"] == "SceneLoader")
                c["loadingData"] = json::array({{{"maxLevel", 12}, {"sceneName", "Meadow"}},
                                                {{"maxLevel", 24}, {"sceneName", "Harbor"}},
                                                {{"maxLevel", 26}, {"sceneName", "Dunes"}},
                                                {{"maxLevel", 1000000}, {"sceneName", "Harbor"}}});
    gr::test::WriteFile(file, loading.dump());
    std::vector<gr::BalanceLevel> levels;
    ASSERT_EQ(gr::BalanceCommand::Levels(content.string(), levels), "");
    ASSERT_EQ(levels.size(), 26u);
    EXPECT_EQ(levels[24].scene, "Dunes");
    EXPECT_EQ(levels[24].entry, 0);
    EXPECT_EQ(levels[25].scene, "Dunes");
    EXPECT_EQ(levels[25].entry, 1);
    EXPECT_EQ(levels[23].scene, "Harbor");
}

}  // namespace

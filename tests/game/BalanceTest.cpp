// `gaterun balance`: which levels it plays (the authored levels the scene
// table reaches), and what it says about a level the bot cannot win and one
// that is won without steering, played through the real program on copies of
// the shipped content broken on purpose.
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
using gr::test::ReadFile;
using gr::test::WriteFile;
using nlohmann::json;

class BalanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gr::test::FreshDir("gr_balance");
        content = dir / "content";
        fs::copy(gr::test::ShippedContent(), content, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The shipped scene table replaced by these rows (maxLevel, scene).
    void Table(const json& rows) {
        json loading = json::parse(ReadFile(content / "scenes/Loading.json"));
        for (json& o : loading["objects"])
            for (json& c : o["components"])
                if (c["type"] == "SceneLoader") c["loadingData"] = rows;
        WriteFile(content / "scenes/Loading.json", loading.dump());
    }
    // Keeps the first `count` of the scene's levels, the first playing at level number `base`.
    void Keep(const std::string& scene, int base, size_t count) {
        const fs::path file = content / "scenes" / (scene + ".json");
        json s = json::parse(ReadFile(file));
        for (json& o : s["objects"])
            if (o.value("name", "") == "Game") {
                json& gm = o["set"]["Gamemanager"];
                json& levels = gm["levels"];
                levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(count), levels.end());
                gm["baseLevelNumber"] = base;
            }
        WriteFile(file, s.dump());
    }
    // Changes the gameplay scene's level objects: `change(level, index)` for each one.
    template <class Change>
    void Levels(const std::string& scene, Change change) {
        const fs::path file = content / "scenes" / (scene + ".json");
        json s = json::parse(ReadFile(file));
        json names;
        for (const json& o : s["objects"])
            if (o.value("name", "") == "Game") names = o["set"]["Gamemanager"]["levels"];
        for (json& o : s["objects"])
            for (size_t i = 0; i < names.size(); ++i)
                if (o.value("name", "") == names[i]) change(o, i);
        WriteFile(file, s.dump());
    }

    fs::path dir, content;
};

// The scene table decides: every level number whose row's scene has an entry for it, in
// order; numbers past a scene's levels (random replays) and scenes no row names are not played.
TEST_F(BalanceTest, ThePlayedLevelsAreTheAuthoredOnesTheTableReaches) {
    Table(json::array({{{"maxLevel", 2}, {"sceneName", "Meadow"}},
                       {{"maxLevel", 5}, {"sceneName", "Harbor"}},
                       {{"maxLevel", 9}, {"sceneName", "Meadow"}}}));
    Keep("Meadow", 0, 3);
    Keep("Harbor", 3, 3);
    // Harbor's first level plays at level number 3: entries 0 and 1 are reached, entry 2 (at 5)
    // is Meadow's row, where Meadow has no entry 5.
    std::vector<gr::BalanceLevel> levels;
    ASSERT_EQ(gr::BalanceCommand::Levels(content.string(), levels), "");
    std::vector<std::string> seen;
    for (const gr::BalanceLevel& l : levels)
        seen.push_back(l.scene + " " + std::to_string(l.entry) + " at " + std::to_string(l.level));
    EXPECT_EQ(seen, (std::vector<std::string>{"Meadow 0 at 0", "Meadow 1 at 1", "Harbor 0 at 3", "Harbor 1 at 4"}));

    Table(json::array({{{"maxLevel", 100}, {"sceneName", "Nowhere"}}}));
    EXPECT_NE(gr::BalanceCommand::Levels(content.string(), levels).find("Nowhere"), std::string::npos);
}

// A boss far too strong for the bot, and a level with nothing on its track and a weak boss:
// both are told, the command exits with 1; a level left as shipped passes.
TEST_F(BalanceTest, ALevelTheBotCannotWinAndOneWonWithoutSteeringAreProblems) {
    Table(json::array({{{"maxLevel", 3}, {"sceneName", "Meadow"}}}));
    // The level's change of its template's boss (one is added when the level has none).
    auto boss = [](json& level, int strength) {
        json* change = nullptr;
        for (json& c : level["children"])
            if (c.value("name", "") == "Boss") change = &c;
        if (!change) change = &level["children"].emplace_back(json{{"name", "Boss"}});
        (*change)["set"]["Enemy"] = {
            {"playerLevel", strength},
            {"levelUpCharater", {{{"id", strength}, {"objectToSpawn", "templates/forms/golemLarge.json"}, {"scale", 1.6}}}}};
    };
    Levels("Meadow", [&](json& level, size_t i) {
        if (i == 0) boss(level, 100000);
        if (i == 1) {
            boss(level, 1);
            for (json& c : level["children"])
                if (c.value("name", "") == "TrackObjects") c["children"] = json::array();
        }
    });
    const fs::path svg = dir / "curve.svg";
    int code = 0;
    const std::string out = Gaterun("balance --content " + Quoted(content.string()) + " --seeds 2 --json --svg " +
                                        Quoted(svg.string()),
                                    code);
    EXPECT_EQ(code, 1) << out;
    const json report = json::parse(out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << out;
    EXPECT_EQ(report["ok"], false);
    const json& levels = report["levels"];
    ASSERT_EQ(levels.size(), 3u);

    EXPECT_EQ(levels[0]["wins"], 0);
    ASSERT_EQ(levels[0]["plays"].size(), 2u);
    EXPECT_EQ(levels[0]["plays"][0]["outcome"], "lost");
    EXPECT_EQ(levels[0]["plays"][0]["bossLevel"], 100000);
    ASSERT_EQ(levels[0]["problems"].size(), 1u);
    EXPECT_NE(levels[0]["problems"][0].get<std::string>().find("the bot won 0 of 2 plays"), std::string::npos);

    EXPECT_EQ(levels[1]["wonUnsteered"], true);
    EXPECT_EQ(levels[1]["unsteered"]["runEnd"], "end-of-track");
    ASSERT_EQ(levels[1]["problems"].size(), 1u);
    EXPECT_NE(levels[1]["problems"][0].get<std::string>().find("won without steering"), std::string::npos);

    EXPECT_EQ(levels[2]["wins"], 2);
    EXPECT_EQ(levels[2]["problems"].size(), 0u);
    EXPECT_EQ(levels[2]["unsteered"]["runEnd"], "beaten");
    for (const json& play : levels[2]["plays"]) {
        EXPECT_GE(play["runnerLevel"].get<int>(), play["bossLevel"].get<int>());
        EXPECT_EQ(play["reward"].get<int>(), static_cast<int>(play["ratio"].get<double>() * play["gems"].get<int>() + 1e-6));
    }
    EXPECT_EQ(report["plays"], 9);

    const std::string picture = ReadFile(svg);
    EXPECT_EQ(picture.rfind("<svg", 0), 0u) << picture.substr(0, 80);
    EXPECT_NE(picture.find("Meadow"), std::string::npos);
    EXPECT_NE(picture.find("stroke=\"#e00000\""), std::string::npos);  // the problems are ringed

    // The table names the same problems and ends with the verdict.
    const std::string table = Gaterun("balance --content " + Quoted(content.string()) + " --seeds 1", code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(table.find("level 0 (Meadow entry 0): the bot won 0 of 1 plays"), std::string::npos) << table;
    EXPECT_NE(table.find("level 1 (Meadow entry 1): won without steering"), std::string::npos) << table;
    EXPECT_NE(table.find("balance: 2 problems: 3 levels, 1 seeds"), std::string::npos) << table;
}

// The lines of `text`, without the one that starts with `dropped` (the verdict, which holds
// the time the plays took).
std::vector<std::string> LinesBut(const std::string& text, const std::string& dropped) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.rfind(dropped, 0) != 0) lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// docs/balance.md shows the shipped campaign's table as the command prints it now, and
// docs/balance.svg is the curve it draws: a change of the levels that leaves them stale fails.
TEST(BalanceDocsTest, TheDocsShowTheShippedCampaignsTableAndCurve) {
    const fs::path dir = gr::test::FreshDir("gr_balance_docs");
    const fs::path docs = gr::test::ShippedContent().parent_path() / "docs";
    int code = 0;
    const std::string out = Gaterun("balance --content " + Quoted(gr::test::ShippedContent().string()) + " --svg " +
                                        Quoted((dir / "curve.svg").string()),
                                    code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("\nbalance ok: "), std::string::npos) << out;

    // The page's first block of text is the table.
    const std::string page = ReadFile(docs / "balance.md");
    const size_t open = page.find("```\n");
    ASSERT_NE(open, std::string::npos) << "docs/balance.md holds no table";
    const size_t close = page.find("```", open + 4);
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(LinesBut(page.substr(open + 4, close - open - 4), "balance ok: "), LinesBut(out, "balance ok: "));

    const std::string curve = ReadFile(dir / "curve.svg");
    EXPECT_FALSE(curve.empty());
    EXPECT_TRUE(curve == ReadFile(docs / "balance.svg")) << "docs/balance.svg is not the curve of the shipped campaign";
    fs::remove_all(dir);
}

}  // namespace

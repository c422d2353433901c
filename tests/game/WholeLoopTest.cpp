// The whole game loop as a player lives it, played by the bot through the real
// program on the shipped content: from a fresh data folder, level after level
// across both gameplay scenes, with the process stopped and started again in
// between. What each process did comes from its summary and from the services'
// record in the data folder; the saved progress must add up to it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Files.h"
#include "support/Gaterun.h"

namespace {

namespace fs = std::filesystem;
using gr::test::ReadFile;
using gr::test::JsonLines;
using nlohmann::json;
using gr::test::Gaterun;
using gr::test::Quoted;

class WholeLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gr_loop_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";  // made by the game itself
    }
    void TearDown() override { fs::remove_all(dir); }

    // One process: the bot plays until the scene-load count `loads`; its summary.
    json Play(int run, int loads) {
        const fs::path log = dir / ("run" + std::to_string(run) + ".jsonl");
        const fs::path err = dir / ("run" + std::to_string(run) + ".err");
        int code = 0;
        const std::string out =
            Gaterun("--headless --bot --seed " + std::to_string(run) + " --content " +
                        Quoted(gr::test::ShippedContent().string()) + " --data " + Quoted(data.string()) +
                        " --until scene-load:" + std::to_string(loads) + " --max-seconds 3000 --log " +
                        Quoted(log.string()) + " --log-format jsonl",
                    code, err);
        EXPECT_EQ(code, 0) << out;
        EXPECT_EQ(ReadFile(err), "") << "run " << run;
        // No line of the engine log reports an error.
        for (const json& line : JsonLines(log)) {
            std::string text = line.value("text", "");
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_EQ(text.find("error"), std::string::npos) << "run " << run << ": " << line.dump();
        }
        json summary = json::parse(out, nullptr, false);
        EXPECT_TRUE(summary.is_object()) << out;
        return summary.is_object() ? summary : json::object();
    }

    fs::path dir, data;
};

TEST_F(WholeLoopTest, TheBotPlaysThirtyLevelsAcrossBothScenesAndARestart) {
    int wins = 0, losses = 0;
    long long credited = 0, spent = 0;
    std::set<std::string> scenes;
    int runs = 0;
    // The first process stops partway; the next ones go on from what it saved.
    for (int loads = 14; runs < 4 && wins < 30; loads = 20) {
        const json s = Play(++runs, loads);
        ASSERT_TRUE(s.contains("store")) << s.dump();
        EXPECT_EQ(s["stoppedBy"], "until:scene-load:" + std::to_string(loads)) << s.dump();
        wins += s["wins"].get<int>();
        losses += s["losses"].get<int>();
        credited += s["gemsCredited"].get<long long>();
        spent += s["gemsSpent"].get<long long>();
        for (const json& name : s["sceneLoads"]) scenes.insert(name.get<std::string>());
        // Each process starts where the last one stopped: one level per win, and every gem
        // credited minus every upgrade bought.
        const json& store = s["store"];
        EXPECT_EQ(store.value("level", -1), wins) << "after run " << runs;
        EXPECT_EQ(store.value("gem", -1), credited - spent) << "after run " << runs;
    }
    EXPECT_GE(runs, 2);
    EXPECT_GE(wins, 30);
    EXPECT_GT(spent, 0);  // the bot bought upgrades
    EXPECT_TRUE(scenes.count("Meadow") && scenes.count("Harbor"));

    // The services' record of every attempt: each starts at the level the one before left,
    // one higher after a win.
    std::vector<int> started;
    std::vector<bool> won;
    int rewarded = 0;
    for (const json& line : JsonLines(data / "services.jsonl")) {
        const std::string call = line.value("call", "");
        if (call == "gameStarted") started.push_back(line.value("level", -1));
        if (call == "gameFinished") won.push_back(line.value("won", false));
        if (call == "rewarded") ++rewarded;
    }
    ASSERT_GE(started.size(), static_cast<size_t>(wins + losses));
    ASSERT_EQ(won.size(), static_cast<size_t>(wins + losses));
    EXPECT_EQ(started.front(), 1);
    for (size_t i = 1; i < won.size(); ++i)
        EXPECT_EQ(started[i], started[i - 1] + (won[i - 1] ? 1 : 0)) << "attempt " << i + 1;
    EXPECT_EQ(std::count(won.begin(), won.end(), true), wins);

    // The collection grew: the bot claimed characters on both kinds of screen and plays one
    // of them, with the unlock bar moved on past its first target.
    EXPECT_GT(rewarded, 0);
    int result = 0;
    const std::string dump = Gaterun("store dump --data " + Quoted(data.string()), result);
    ASSERT_EQ(result, 0);
    const json store = json::parse(dump, nullptr, false);
    ASSERT_TRUE(store.is_object()) << dump;
    int owned = 0;
    for (const char* id : {"ninja", "golem", "pixie"}) owned += store.value(std::string(id) + "lockstate", 0) == 1;
    EXPECT_GE(owned, 2) << dump;
    EXPECT_TRUE(store.contains("nxtPlayer")) << dump;
    EXPECT_NE(store.value("nxtPlayer", ""), "ninja") << dump;
}

}  // namespace

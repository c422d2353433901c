// What the summary of a run tells about its attempts: the list of every
// attempt in order, which attempt the top-level keys describe when the run
// stops, and the stop right after a win's reward has landed. Played through
// the real program on the shipped content from a fresh data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Files.h"
#include "support/Gaterun.h"

namespace {

namespace fs = std::filesystem;
using gr::test::Gaterun;
using gr::test::Quoted;
using nlohmann::json;

class RunSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gr::test::FreshDir("gr_summary");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless run from a fresh game with these extra options; its summary.
    json Play(const std::string& options) {
        fs::remove_all(dir / "data");
        int code = 0;
        const std::string out = Gaterun("--headless --content " + Quoted(gr::test::ShippedContent().string()) +
                                            " --data " + Quoted((dir / "data").string()) + " " + options,
                                        code);
        EXPECT_EQ(code, 0) << out;
        json summary = json::parse(out, nullptr, false);
        EXPECT_TRUE(summary.is_object() && summary.contains("attempts")) << out;
        return summary.is_object() ? summary : json::object();
    }

    fs::path dir;
};

// The top-level keys describe the attempt under way when the run stopped, except at a scene
// load: the attempt that load ended, since the new one has not begun.
TEST_F(RunSummaryTest, TheTopLevelKeysDescribeTheAttemptTheRunStoppedIn) {
    std::ofstream(dir / "start.json") << R"([{"t": 2.5, "click": "StartButton"}])";
    const std::string unsteered = "--input " + Quoted((dir / "start.json").string());
    struct Case {
        std::string options;
        size_t attempts;     // listed in the summary
        size_t described;    // the one the top-level keys tell
        const char* outcome;  // of that one
        const char* runEnd;
    };
    const Case cases[] = {
        {"--bot --until win --max-seconds 90", 1, 0, "won", "end-of-track"},
        {"--bot --until scene-load --max-seconds 90", 2, 0, "won", "end-of-track"},
        {"--bot --until scene-load:3 --max-seconds 90", 2, 0, "won", "end-of-track"},
        {unsteered + " --until loss --max-seconds 60", 1, 0, "lost", "beaten"},
        {unsteered + " --until scene-load:2 --max-seconds 60", 1, 0, "unfinished", "running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const json s = Play(c.options);
        ASSERT_EQ(s["attempts"].size(), c.attempts) << s.dump(1);
        const json& a = s["attempts"][c.described];
        EXPECT_EQ(a["scene"], s["sceneLoads"][1]);
        EXPECT_EQ(a["level"], 0);
        EXPECT_EQ(a["entry"], 0);
        EXPECT_EQ(a["outcome"], c.outcome);
        EXPECT_EQ(a["runEnd"], c.runEnd);
        EXPECT_EQ(s["runEnd"], c.runEnd);
        EXPECT_EQ(s["levelReached"], a["runnerLevel"]);
        EXPECT_EQ(s["gemsCollected"], a["gems"]);
        EXPECT_GT(a["bossLevel"].get<int>(), 0);
    }
}

// Stopped right after the reward landed: every gem of the won attempt, those picked up and
// the reward burst of the multiplier times them, is in the balance; the boss flew to the
// wall of that multiplier. A second attempt at the next level is listed after the first.
TEST_F(RunSummaryTest, TheRewardLandsBeforeTheRunStopsAndEachAttemptIsListed) {
    const json s = Play("--bot --until reward --max-seconds 120");
    EXPECT_EQ(s["stoppedBy"], "until:reward");
    ASSERT_EQ(s["attempts"].size(), 1u) << s.dump(1);
    const json& a = s["attempts"][0];
    EXPECT_EQ(a["outcome"], "won");
    EXPECT_GE(a["runnerLevel"].get<int>(), a["bossLevel"].get<int>());
    const double ratio = a["ratio"].get<double>();
    EXPECT_GE(ratio, 1.0);
    EXPECT_GT(a["power"].get<double>(), 0.0);
    EXPECT_GE(a["wall"].get<int>(), 1);
    const int gems = a["gems"].get<int>();
    EXPECT_GT(gems, 0);
    EXPECT_EQ(a["reward"].get<int>(), static_cast<int>(std::floor(ratio * gems + 1e-6)));
    EXPECT_EQ(s["gemsCredited"].get<int>(), gems + a["reward"].get<int>());
    EXPECT_EQ(s["store"]["gem"].get<int>(), s["gemsCredited"].get<int>() - s["gemsSpent"].get<int>());
    EXPECT_GT(a["seconds"].get<double>(), 10.0);

    const json two = Play("--bot --until scene-load:4 --max-seconds 200");
    ASSERT_EQ(two["attempts"].size(), 3u) << two.dump(1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(two["attempts"][i]["level"], i);
        EXPECT_EQ(two["attempts"][i]["outcome"], "won");
    }
    EXPECT_EQ(two["attempts"][2]["level"], 2);
    EXPECT_EQ(two["attempts"][2]["outcome"], "unfinished");
    EXPECT_EQ(two["wins"], 2);
}

}  // namespace

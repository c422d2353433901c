// The gaterun program in its window, run as a person runs it, on the display of
// the test's own Xvfb server (tests/window/under-xvfb): the window opens with a
// GL ES 3 context, plays the same game as headless, and falls back to headless
// with one line saying why when it cannot be had.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Files.h"
#include "support/Gaterun.h"
#include "window/Picture.h"
#include "window/WindowFixture.h"

namespace {

namespace fs = std::filesystem;
using gr::test::Gaterun;
using gr::test::Quoted;
using nlohmann::json;

class WindowProgramTest : public gr::test::WindowFixture {
protected:
    // Plays the shipped game with a data folder of its own; the summary (null when there is none).
    json Play(const std::string& data, const std::string& args, const std::string& environment = {}) {
        int code = -1;
        const fs::path err = dir / (data + ".err");
        const std::string out = Gaterun("--content " + Quoted(gr::test::ShippedContent().string()) + " --data " +
                                            Quoted((dir / data).string()) + " " + args,
                                        code, err, environment);
        errText = gr::test::ReadFile(err);
        lastCode = code;
        const size_t start = out.rfind("\n{");
        return json::parse(start == std::string::npos ? out : out.substr(start), nullptr, false);
    }

    std::string errText;
    int lastCode = -1;
};

TEST_F(WindowProgramTest, TheWindowOpensWithAGlEs3ContextAndLogsItsVersion) {
    const fs::path log = dir / "log.txt";
    json summary = Play("data", "--max-seconds 0.2 --speed 0 --log " + Quoted(log.string()));
    ASSERT_EQ(lastCode, 0) << errText;
    EXPECT_FALSE(summary.is_discarded());
    const std::string text = gr::test::ReadFile(log);
    EXPECT_NE(text.find("Window: OpenGL ES 3."), std::string::npos) << text;
    EXPECT_NE(text.find("540x960 pixels"), std::string::npos) << text;
    EXPECT_EQ(errText.find("headless"), std::string::npos) << errText;
}

TEST_F(WindowProgramTest, WithoutAWindowThePlayGoesHeadlessAndSaysWhy) {
    struct Case {
        const char* name;
        std::string environment;
        const char* why;
    };
    const Case cases[] = {
        {"no display named", "env -u DISPLAY -u WAYLAND_DISPLAY ", "no display: neither DISPLAY nor WAYLAND_DISPLAY"},
        {"a display nobody serves", "env -u WAYLAND_DISPLAY DISPLAY=:9876 ", "no display: SDL found only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json summary = Play(c.name, "--max-seconds 1", c.environment);
        ASSERT_EQ(lastCode, 0) << errText;
        EXPECT_EQ(summary["frames"], 60) << "played headless at the fixed step";
        EXPECT_NE(errText.find(c.why), std::string::npos) << errText;
        EXPECT_NE(errText.find("; playing headless"), std::string::npos) << errText;
    }
}

TEST_F(WindowProgramTest, TheBotInTheWindowPlaysTheSameLevelAsHeadless) {
    const std::string args = "--bot --seed 3 --size 270x480 --ad-seconds 0.5 --until scene-load --max-seconds 200";
    const fs::path log = dir / "window.log";
    json window = Play("window", args + " --speed 0 --log " + Quoted(log.string()));
    ASSERT_EQ(lastCode, 0) << errText;
    json headless = Play("headless", args + " --headless");
    ASSERT_EQ(lastCode, 0) << errText;
    EXPECT_EQ(window["stoppedBy"], "until:scene-load") << window.dump(2);
    EXPECT_EQ(window["wins"].get<int>() + window["losses"].get<int>(), 1) << "one whole level";
    EXPECT_EQ(window, headless);
    // Drawing the whole level had nothing to complain of (a GL error, a glyph the font lacks).
    const std::string text = gr::test::ReadFile(log);
    EXPECT_NE(text.find("info: Window: OpenGL ES 3."), std::string::npos) << text;
    EXPECT_EQ(text.find("warning: Window:"), std::string::npos) << text;
}

// The number of pixels in a rectangle (top-left corner, size) whose every channel is above `level`.
int Bright(const gr::test::Picture& p, int x, int y, int w, int h, int level = 225) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const auto c = p.At(i, j);
            n += c[0] > level && c[1] > level && c[2] > level;
        }
    return n;
}

// The real time of the first call of a kind in a services record, after a time; -1 when none.
double Called(const fs::path& record, const std::string& call, double after = -1) {
    for (const json& line : gr::test::JsonLines(record))
        if (line["call"] == call && line["time"].get<double>() > after) return line["time"].get<double>();
    return -1;
}

TEST_F(WindowProgramTest, APictureHasTheWindowsSizeTheSkyAboveTheTrackBelowAndTheCounterDigits) {
    const fs::path shot = dir / "start.png";
    fs::create_directories(dir / "data");
    int code = -1;
    Gaterun("store set gem 300 --data " + Quoted((dir / "data").string()), code);
    ASSERT_EQ(code, 0);
    Play("data", "--size 405x720 --speed 0 --max-seconds 3.2 --screenshot " + Quoted(shot.string()) +
                     " --screenshot-at 3");
    ASSERT_EQ(lastCode, 0) << errText;
    const gr::test::Picture p = gr::test::Picture::Load(shot);
    ASSERT_EQ(p.width, 405);
    ASSERT_EQ(p.height, 720);
    // Meadow's camera paints the sky in its background colour; the ground below is green.
    EXPECT_TRUE(gr::test::Near(p.At(200, 2), {89, 140, 217})) << p.At(200, 2)[0] << "," << p.At(200, 2)[1];
    const auto ground = p.At(30, 705);
    EXPECT_GT(ground[1], ground[0] + 20);
    EXPECT_GT(ground[1], ground[2] + 20);
    // The counter's "300" at the top right (the HUD at 0.375 of its 1080 x 1920): white strokes
    // on the sky behind them.
    EXPECT_GT(Bright(p, 345, 10, 52, 24), 40) << "the digits are drawn";
    EXPECT_GE(p.Colours(345, 10, 52, 24), 3) << "text and sky both show";
}

TEST_F(WindowProgramTest, AGameplaySceneThatCannotBeLoadedIsShownOnTheErrorScreen) {
    // The shipped game with its first gameplay scene broken: the window says why, over the
    // loading screen, until the play ends, and the run ends with 1 as it does headless.
    const fs::path content = dir / "content", shot = dir / "error.png", err = dir / "error.err";
    fs::copy(gr::test::ShippedContent(), content, fs::copy_options::recursive);
    gr::test::WriteFile(content / "scenes" / "Meadow.json",
                        R"({"objects": [{"name": "Game", "components": [{"type": "Gamemanagr"}]}]})");
    int code = -1;
    const std::string out = Gaterun("--content " + Quoted(content.string()) + " --data " +
                                        Quoted((dir / "data").string()) + " --size 270x480 --speed 0 --max-seconds 12" +
                                        " --screenshot " + Quoted(shot.string()) + " --screenshot-at 11.5",
                                    code, err);
    const std::string text = gr::test::ReadFile(err);
    EXPECT_EQ(code, 1) << text;
    EXPECT_NE(text.find("gaterun: the scene \"Meadow\" could not be loaded: scenes/Meadow.json: Game: "
                        "components[0]: unknown component class \"Gamemanagr\""),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("headless"), std::string::npos) << text;
    const size_t start = out.rfind("\n{");
    const json summary = json::parse(start == std::string::npos ? out : out.substr(start), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << out;
    EXPECT_EQ(summary["stoppedBy"], "max-seconds") << "the window kept showing the error";
    // The screen darkened to a deep red, the title's white letters across its upper part.
    const gr::test::Picture p = gr::test::Picture::Load(shot);
    const auto corner = p.At(3, 3);
    EXPECT_LT(corner[1], 40);
    EXPECT_GT(corner[0], corner[2]) << corner[0] << "," << corner[1] << "," << corner[2];
    EXPECT_GT(Bright(p, 0, 120, 270, 50), 30) << "the title";
    EXPECT_GT(Bright(p, 0, 200, 270, 80), 10) << "the reason";
}

TEST_F(WindowProgramTest, TheWinPanelShowsAfterAWin) {
    // The same play headless tells when the level is won and the collection screen left.
    const std::string args = "--bot --seed 3 --size 270x480 --ad-seconds 0.5 --until scene-load --max-seconds 200";
    Play("headless", args + " --headless");
    ASSERT_EQ(lastCode, 0) << errText;
    const double started = Called(dir / "headless" / "services.jsonl", "gameStarted");
    const double won = Called(dir / "headless" / "services.jsonl", "gameFinished");
    const double left = Called(dir / "headless" / "services.jsonl", "rewarded", won);
    ASSERT_GT(started, 0);
    ASSERT_GT(won, started);
    ASSERT_GT(left, won) << "the bot claims on the free claim after the win";
    const fs::path shot = dir / "win.png";
    Play("window", args + " --speed 0 --screenshot " + Quoted(shot.string()) + " --screenshot-at " +
                       std::to_string(started + 3) + " --screenshot-at " + std::to_string(left - 0.02));
    ASSERT_EQ(lastCode, 0) << errText;
    const gr::test::Picture running = gr::test::Picture::Load(dir / "win.png");
    const gr::test::Picture after = gr::test::Picture::Load(dir / "win-2.png");
    ASSERT_EQ(after.width, 270);
    // "LEVEL COMPLETE" across the upper screen.
    const int title = Bright(after, 30, 75, 210, 30), before = Bright(running, 30, 75, 210, 30);
    EXPECT_GT(title, 200);
    EXPECT_GT(title, before * 3) << "the title is the win panel's, not the run's";
}

TEST_F(WindowProgramTest, AnAdvertisementShowsOverTheGameAndTheRunWaitsForIt) {
    gr::test::WriteFile(dir / "start.json", R"([{"t": 2.0, "click": "StartButton"}])");
    const fs::path shot = dir / "ad.png", log = dir / "log.txt";
    Play("data", "--size 270x480 --speed 0 --ad-seconds 1.5 --max-seconds 4.2 --input " +
                     Quoted((dir / "start.json").string()) + " --log " + Quoted(log.string()) + " --screenshot " +
                     Quoted(shot.string()) + " --screenshot-at 2.8 --screenshot-at 4.1");
    ASSERT_EQ(lastCode, 0) << errText;
    const gr::test::Picture during = gr::test::Picture::Load(dir / "ad.png");
    const gr::test::Picture after = gr::test::Picture::Load(dir / "ad-2.png");
    // The overlay darkens the whole screen, sky included; afterwards the sky is back.
    const auto top = during.At(135, 2), middle = during.At(135, 400);
    EXPECT_LT(top[0] + top[1] + top[2], 120);
    EXPECT_LT(middle[0] + middle[1] + middle[2], 120);
    EXPECT_TRUE(gr::test::Near(after.At(135, 2), {89, 140, 217}));
    EXPECT_GT(Bright(during, 20, 120, 230, 60), 100) << "the overlay's title";
    // The run begins when the advertisement has closed, 1.5 s after the tap asked for it.
    const double asked = Called(dir / "data" / "services.jsonl", "interstitial");
    const double closed = Called(dir / "data" / "services.jsonl", "interstitialClosed");
    EXPECT_NEAR(asked, 2.0, 0.02);
    EXPECT_NEAR(closed - asked, 1.5, 1e-6);
    const std::string text = gr::test::ReadFile(log);
    const size_t at = text.find("Channel runStart");
    ASSERT_NE(at, std::string::npos) << text;
    const size_t open = text.rfind("[frame ", at);
    const double runStart = std::stod(text.substr(text.find(' ', open + 7) + 1));
    EXPECT_GE(runStart, closed - 1e-3);  // the log tells milliseconds
}

// Runs a shell command line (the test's display in its environment); its exit code.
int Shell(const std::string& line) {
    const int status = std::system(("bash -c " + Quoted(line)).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WindowProgramTest, ASignalEndsThePlayWithTheSummary) {
    struct Case {
        const char* name;    // also the data folder's
        const char* signal;
        const char* mode;    // options
    };
    // Headless, --watch keeps the play at the wall clock's pace too.
    const Case cases[] = {{"window-term", "TERM", "--size 270x480"},
                          {"window-int", "INT", "--size 270x480"},
                          {"headless-int", "INT", "--headless --watch"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name, out = dir / (std::string(c.name) + ".json"),
                       log = dir / (std::string(c.name) + ".log");
        // The play runs at the wall clock's pace until the signal comes, once the log tells that
        // the level has begun (about frame 90: on a busy machine the window takes its time to open).
        const std::string line = Quoted(GR_GATERUN_BIN) + " --content " +
                                 Quoted(gr::test::ShippedContent().string()) + " --data " + Quoted(data.string()) +
                                 " " + c.mode + " --max-seconds 100 --log " + Quoted(log.string()) + " >" +
                                 Quoted(out.string()) + " 2>/dev/null & pid=$!; for i in $(seq 600); do grep -qs " +
                                 Quoted("Channel levelStart") + " " + Quoted(log.string()) +
                                 " && break; sleep 0.05; done; kill -" + c.signal + " $pid; wait $pid";
        ASSERT_EQ(Shell(line), 0);
        json summary = json::parse(gr::test::ReadFile(out), nullptr, false);
        ASSERT_FALSE(summary.is_discarded()) << gr::test::ReadFile(out);
        EXPECT_EQ(summary["stoppedBy"], "quit");
        EXPECT_GT(summary["frames"].get<int>(), 30);
        EXPECT_TRUE(fs::exists(data / "progress.db"));
    }
}

TEST_F(WindowProgramTest, TheReadmesPlayCommandOpensTheWindowOnTheShippedGame) {
    // ./scripts/play without arguments, on the progress of a per-user data folder of its own,
    // with this build's program; it plays in the window until it is told to stop.
    const fs::path out = dir / "play.json", err = dir / "play.err";
    const std::string line = "XDG_DATA_HOME=" + Quoted((dir / "home").string()) + " GR_BUILD_DIR=" +
                             Quoted(GR_BUILD_DIR) + " " + Quoted(GR_SOURCE_DIR "/scripts/play") + " >" +
                             Quoted(out.string()) + " 2>" + Quoted(err.string()) +
                             // The script builds first, then becomes the program (exec): once the
                             // program has opened its store, a second later, it is told to stop.
                             " & pid=$!; for i in $(seq 600); do [ -f " +
                             Quoted((dir / "home" / "gaterun" / "progress.db").string()) +
                             " ] && break; sleep 0.1; done; sleep 1; kill -TERM $pid; wait $pid";
    Shell(line);
    json summary = json::parse(gr::test::ReadFile(out), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << gr::test::ReadFile(out) << gr::test::ReadFile(err);
    EXPECT_EQ(summary["stoppedBy"], "quit");
    EXPECT_EQ(summary["sceneLoads"][0], "Loading");
    EXPECT_EQ(gr::test::ReadFile(err).find("headless"), std::string::npos) << gr::test::ReadFile(err);
    EXPECT_TRUE(fs::exists(dir / "home" / "gaterun" / "progress.db"));
}

TEST_F(WindowProgramTest, TheReadmesPlayCommandWithoutADisplayLetsTheBotPlayHeadlessAndSaysSo) {
    const fs::path out = dir / "play.json", err = dir / "play.err";
    const int code = Shell("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + Quoted((dir / "home").string()) +
                           " GR_BUILD_DIR=" + Quoted(GR_BUILD_DIR) + " " + Quoted(GR_SOURCE_DIR "/scripts/play") +
                           " >" + Quoted(out.string()) + " 2>" + Quoted(err.string()));
    ASSERT_EQ(code, 0) << gr::test::ReadFile(err);
    const std::string why = gr::test::ReadFile(err);
    EXPECT_NE(why.find("play: no display"), std::string::npos) << why;
    EXPECT_NE(why.find("the bot plays headless"), std::string::npos) << why;
    json summary = json::parse(gr::test::ReadFile(out), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << gr::test::ReadFile(out);
    EXPECT_EQ(summary["stoppedBy"], "max-seconds");
    EXPECT_EQ(summary["frames"], 7200) << "two minutes at the fixed step";
    EXPECT_GE(summary["wins"].get<int>(), 1) << "the bot plays, and plays to win";
    EXPECT_TRUE(fs::exists(dir / "home" / "gaterun" / "progress.db")) << "on the per-user progress";
}

}  // namespace

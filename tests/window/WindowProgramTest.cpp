// The gaterun program in its window, run as a person runs it, on the display of
// the test's own Xvfb server (tests/window/under-xvfb): the window opens with a
// GL ES 3 context, plays the same game as headless, and falls back to headless
// with one line saying why when it cannot be had.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Files.h"
#include "support/Gaterun.h"
#include "window/Picture.h"

namespace {

namespace fs = std::filesystem;
using gr::test::Gaterun;
using gr::test::Quoted;
using nlohmann::json;

class WindowProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display && *display) << "the window tests need a display: run them through ctest, which "
                                            "starts Xvfb for each (tests/window/under-xvfb)";
        dir = fs::temp_directory_path() / ("gr-window-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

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

    fs::path dir;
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
    json window = Play("window", args + " --speed 0");
    ASSERT_EQ(lastCode, 0) << errText;
    json headless = Play("headless", args + " --headless");
    ASSERT_EQ(lastCode, 0) << errText;
    EXPECT_EQ(window["stoppedBy"], "until:scene-load") << window.dump(2);
    EXPECT_EQ(window["wins"].get<int>() + window["losses"].get<int>(), 1) << "one whole level";
    EXPECT_EQ(window, headless);
}

TEST_F(WindowProgramTest, APictureAtAChosenInstantHasTheWindowsSizeAndTheSkyAtTheTop) {
    const fs::path shot = dir / "start.png";
    Play("data", "--size 270x480 --speed 0 --max-seconds 3.2 --screenshot " + Quoted(shot.string()) +
                     " --screenshot-at 3");
    ASSERT_EQ(lastCode, 0) << errText;
    const gr::test::Picture p = gr::test::Picture::Load(shot);
    ASSERT_EQ(p.width, 270);
    ASSERT_EQ(p.height, 480);
    // Meadow's camera paints the sky in its background colour.
    EXPECT_TRUE(gr::test::Near(p.At(135, 2), {89, 140, 217})) << p.At(135, 2)[0] << "," << p.At(135, 2)[1];
}

}  // namespace

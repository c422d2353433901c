// A play in the window driven in process: the shaders build on this driver,
// the player's taps (a finger) and drags (the mouse) arrive as SDL events, and
// what the player did, recorded, replays headless to the same game.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "app/InputScript.h"
#include "app/UntilWatch.h"
#include "app/WindowRunner.h"
#include "flow/Gamemanager.h"
#include "platform/core/Engine.h"
#include "platform/services/LocalServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "render/Gl.h"
#include "render/Overlay.h"
#include "render/Shader.h"
#include "render/ShaderSources.h"
#include "runner/CharaterUpgradeSystem.h"
#include "support/Files.h"
#include "support/Gaterun.h"
#include "window/Picture.h"
#include "window/WindowFixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class WindowPlayTest : public gr::test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        options.contentDir = gr::test::ShippedContent().string();
        options.dataDir = (dir / "window").string();
        options.adSeconds = 0.25;
        options.maxSeconds = 120;
        window.size = gr::vec2(270, 480);
        window.speed = 0;
    }
    // Ticks the play until `done` holds (true) or `limit` ticks have gone (false).
    template <class F>
    bool TickUntil(gr::WindowPlay& play, F done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!play.Tick()) return done();
        }
        return done();
    }
    // Opens the window and the play and ticks to the start screen: its start button, nullptr when
    // any of that fails.
    gr::Button* ToStartScreen(gr::WindowPlay& play) {
        if (!play.OpenWindow().empty() || play.OpenPlay() != 0) return nullptr;
        gr::Button* start = nullptr;
        TickUntil(play, [&] { return (start = gr::InputScript::FindButton(play.session().engine(), "StartButton")); });
        return start;
    }
    // A tap of the mouse at an engine pixel.
    static void Tap(gr::vec2 pixel, float height) {
        Mouse(SDL_MOUSEBUTTONDOWN, pixel, height);
        Mouse(SDL_MOUSEBUTTONUP, pixel, height);
    }
    // Sends the window a mouse event at an engine pixel (origin bottom-left).
    static void Mouse(Uint32 type, gr::vec2 pixel, float height) {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(pixel.x), y = static_cast<int>(height - pixel.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
        }
        SDL_PushEvent(&e);
    }

    // Sends the window a touch of finger `id` at an engine pixel.
    static void Finger(Uint32 type, long long id, gr::vec2 pixel, gr::vec2 screen) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = pixel.x / screen.x;
        e.tfinger.y = 1 - pixel.y / screen.y;  // touches count from the top
        e.tfinger.pressure = 1;
        SDL_PushEvent(&e);
    }

    gr::PlayOptions options;
    gr::WindowOptions window;
};

TEST_F(WindowPlayTest, EveryShaderBuildsOnThisDriverAndABrokenOneSaysWhatAndWhere) {
    gr::Window w;
    ASSERT_EQ(w.Open(gr::vec2(64, 64), "shaders"), "");
    for (const gr::ShaderSource& source : gr::ShaderSources()) {
        gr::Shader shader;
        EXPECT_EQ(shader.Build(source), "") << source.name;
        EXPECT_NE(shader.id(), 0u) << source.name;
    }
    const gr::ShaderSource broken{"broken", "#version 300 es\nvoid main() { gl_Position = nothing; }\n",
                                  gr::FindShaderSource("ui")->fragment};
    gr::Shader shader;
    const std::string error = shader.Build(broken);
    EXPECT_NE(error.find("shader \"broken\": vertex stage does not compile: "), std::string::npos) << error;
    EXPECT_NE(error.find("nothing"), std::string::npos) << "the driver's message names the fault: " << error;
    EXPECT_EQ(shader.id(), 0u);
}

// The reference compiler of GLSL (glslangValidator, Debian's glslang-tools) accepts every shader as
// GLSL ES 3.00, so that a phone's driver, stricter than Mesa, takes them too.
TEST(ShaderSourceTest, EveryShaderIsGlslEs300ForTheReferenceCompiler) {
    ASSERT_EQ(std::system("command -v glslangValidator >/dev/null 2>&1"), 0)
        << "glslangValidator is missing: it comes with the Debian package glslang-tools (./scripts/setup)";
    const fs::path dir = fs::temp_directory_path() / ("gr-shaders-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const gr::ShaderSource& source : gr::ShaderSources())
        for (const auto& [stage, text] : {std::pair{"vert", source.vertex}, std::pair{"frag", source.fragment}}) {
            const fs::path file = dir / (std::string(source.name) + "." + stage);
            gr::test::WriteFile(file, text);
            const fs::path out = dir / "out.txt";
            const int code = std::system(("glslangValidator " + gr::test::Quoted(file.string()) + " >" +
                                          gr::test::Quoted(out.string()) + " 2>&1")
                                             .c_str());
            EXPECT_EQ(code, 0) << source.name << "." << stage << ": " << gr::test::ReadFile(out);
        }
    fs::remove_all(dir);
}

TEST_F(WindowPlayTest, ATapOnTheStartButtonStartsTheRunADragSteersAndTheRecordingReplaysHeadless) {
    const fs::path record = dir / "play.json";
    options.recordFile = record.string();
    std::ostringstream err, windowSummary;
    gr::WindowPlay play(options, window, err);
    ASSERT_EQ(play.OpenWindow(), "");
    ASSERT_EQ(play.OpenPlay(), 0) << err.str();
    gr::Engine& engine = play.session().engine();
    const float height = engine.screenSize().y;
    ASSERT_EQ(height, 480);

    // The start screen: tap the middle of the start button.
    gr::Button* start = nullptr;
    ASSERT_TRUE(TickUntil(play, [&] { return (start = gr::InputScript::FindButton(engine, "StartButton")); }));
    const gr::vec2 centre = start->object().GetComponent<gr::RectTransform>()->screenRect().center();
    auto runner = [] {
        gr::Gamemanager* gm = gr::Gamemanager::instance.get();
        return gm ? gm->charater.get() : nullptr;
    };
    ASSERT_TRUE(runner());
    EXPECT_FALSE(runner()->isGameStart);
    // A second finger on the screen meanwhile is not the pointer: it neither presses nor moves it.
    const gr::vec2 screen = engine.screenSize();
    Finger(SDL_FINGERDOWN, 7, centre, screen);
    Finger(SDL_FINGERDOWN, 8, gr::vec2(30, 30), screen);
    play.Tick();
    EXPECT_TRUE(engine.input().GetMouseButton());
    Finger(SDL_FINGERMOTION, 8, gr::vec2(40, 40), screen);
    Finger(SDL_FINGERUP, 8, gr::vec2(40, 40), screen);
    play.Tick();
    EXPECT_TRUE(engine.input().GetMouseButton()) << "the second finger's lift is not the pointer's";
    EXPECT_NEAR(engine.input().mousePosition().x, centre.x, 1);
    Finger(SDL_FINGERUP, 7, centre, screen);
    ASSERT_TRUE(TickUntil(play, [&] { return runner()->isGameStart; }, 200)) << "the tap started the run";

    // A drag to the right moves the runner's form to the right.
    const float before = runner()->x;
    gr::vec2 finger(100, 120);
    Mouse(SDL_MOUSEBUTTONDOWN, finger, height);
    for (int i = 0; i < 10; ++i) {
        finger.x += 8;
        Mouse(SDL_MOUSEMOTION, finger, height);
        play.Tick();
    }
    EXPECT_GT(runner()->x, before + 0.5f) << "the drag steered";
    Mouse(SDL_MOUSEBUTTONUP, finger, height);
    for (int i = 0; i < 30; ++i) play.Tick();

    // Escape ends the play with the summary.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    EXPECT_FALSE(TickUntil(play, [] { return false; }, 10)) << "Escape ended the play";
    ASSERT_EQ(play.Finish(windowSummary), 0);
    json w = json::parse(windowSummary.str());
    EXPECT_EQ(w["stoppedBy"], "quit");

    // The recording, replayed headless with a fresh data folder, is the same game.
    gr::PlayOptions replay = options;
    replay.recordFile.clear();
    replay.inputFile = record.string();
    replay.dataDir = (dir / "replay").string();
    std::ostringstream replaySummary, replayErr;
    ASSERT_EQ(gr::HeadlessRunner::Run(replay, replaySummary, replayErr), 0) << replayErr.str();
    EXPECT_EQ(json::parse(replaySummary.str()), w);
}

TEST_F(WindowPlayTest, AGlErrorWhileDrawingStopsTheDrawingAndThePlayGoesOnHeadlessToTheSameGame) {
    options.bot = true;
    options.seed = 3;
    gr::UntilEvent until;
    ASSERT_TRUE(gr::UntilEvent::Parse("scene-load", until));
    options.until = {until};
    json w;
    {
        std::ostringstream err, summary;
        gr::WindowPlay play(options, window, err);
        ASSERT_EQ(play.OpenWindow(), "");
        ASSERT_EQ(play.OpenPlay(), 0) << err.str();
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(play.Tick());
        ASSERT_TRUE(play.drawing());

        // Something leaves the driver in error: the next drawn frame finds it.
        glEnable(0);
        ASSERT_TRUE(play.Tick());
        EXPECT_FALSE(play.drawing());
        EXPECT_NE(err.str().find("the window stops drawing (GL_INVALID_ENUM after drawing frame "),
                  std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find("; playing on headless"), std::string::npos) << err.str();

        // The bot plays the level to its end all the same.
        while (play.Tick()) {
        }
        ASSERT_EQ(play.Finish(summary), 0);
        w = json::parse(summary.str());
    }
    EXPECT_EQ(w["stoppedBy"], "until:scene-load") << w.dump(2);
    EXPECT_EQ(w["wins"].get<int>() + w["losses"].get<int>(), 1) << "one whole level";

    // It is the game the same options play headless (once the window's game has gone: the
    // game's single instances are one per process).
    gr::PlayOptions headless = options;
    headless.screenSize = window.size;
    headless.dataDir = (dir / "headless").string();
    std::ostringstream summary, err;
    ASSERT_EQ(gr::HeadlessRunner::Run(headless, summary, err), 0) << err.str();
    EXPECT_EQ(json::parse(summary.str()), w);
}

TEST_F(WindowPlayTest, TheOverlayTakesTheTapsF12WritesAPictureAndTheScreenFollowsAResize) {
    options.adSeconds = 30;  // the interstitial would stay for half a minute
    std::ostringstream err, summary;
    gr::WindowPlay play(options, window, err);
    gr::Button* start = ToStartScreen(play);
    ASSERT_NE(start, nullptr) << err.str();
    gr::Engine& engine = play.session().engine();
    gr::LocalServices* services = play.session().services();
    ASSERT_NE(services, nullptr);
    Tap(start->object().GetComponent<gr::RectTransform>()->screenRect().center(), 480);
    ASSERT_TRUE(TickUntil(play, [&] { return services->shownAd() != nullptr; }, 50)) << "the start asks for an ad";

    // While it shows, a press goes to the overlay, not to the game.
    Mouse(SDL_MOUSEBUTTONDOWN, gr::vec2(135, 60), 480);
    play.Tick();
    EXPECT_FALSE(engine.input().GetMouseButton());
    Mouse(SDL_MOUSEBUTTONUP, gr::vec2(135, 60), 480);
    play.Tick();
    EXPECT_NE(services->shownAd(), nullptr) << "a tap beside CLOSE closes nothing";

    // CLOSE ends it long before its time, and the run begins.
    const gr::Overlay::Layout layout =
        gr::Overlay::LayoutFor(gr::Overlay::Shown::Interstitial, engine.screenSize());
    Tap(layout.close.center(), 480);
    ASSERT_TRUE(TickUntil(play, [&] { return services->shownAd() == nullptr; }, 20));
    EXPECT_LT(engine.clock().realtimeSinceStartup(), 10);
    gr::Gamemanager* gm = gr::Gamemanager::instance.get();
    ASSERT_TRUE(TickUntil(play, [&] { return gm->charater->isGameStart; }, 20));

    // F12: the window as a picture in the data folder.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&key);
    for (int i = 0; i < 3; ++i) play.Tick();
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(options.dataDir))
        if (entry.path().extension() == ".png") pictures.push_back(entry.path());
    ASSERT_EQ(pictures.size(), 1u);
    const gr::test::Picture shot = gr::test::Picture::Load(pictures[0]);
    EXPECT_EQ(shot.width, 270);
    EXPECT_EQ(shot.height, 480);

    // A resize: the engine's screen is the new drawable size, and the HUD follows it.
    play.window().Resize(gr::vec2(360, 480));
    ASSERT_TRUE(TickUntil(play, [&] { return engine.screenSize() == gr::vec2(360, 480); }, 50));
    const gr::RectTransform* counter = nullptr;
    for (gr::SceneObject* root : engine.activeScene().roots())
        if (gr::Transform* t = root->transform().Find("GemCounter")) counter = t->object().GetComponent<gr::RectTransform>();
    ASSERT_NE(counter, nullptr);
    EXPECT_GT(counter->screenRect().max.x, 300) << "the counter stays at the right edge of the wider screen";
    EXPECT_LE(counter->screenRect().max.x, 360);
    ASSERT_EQ(play.Finish(summary), 0);
}

// --watch in the window: a changed file reloads the scene; content that no longer validates
// keeps the old scene playing and is told in the title bar until it validates again.
TEST_F(WindowPlayTest, WatchReloadsTheSceneAndTheTitleTellsContentThatDoesNotValidate) {
    const fs::path content = dir / "content", scene = content / "scenes" / "Meadow.json";
    fs::copy(gr::test::ShippedContent(), content, fs::copy_options::recursive);
    options.contentDir = content.string();
    options.scene = "Meadow";
    options.entry = 0;
    options.watch = true;
    std::ostringstream err, summary;
    gr::WindowPlay play(options, window, err);
    ASSERT_EQ(play.OpenWindow(), "");
    ASSERT_EQ(play.OpenPlay(), 0) << err.str();
    gr::Engine& engine = play.session().engine();
    ASSERT_TRUE(TickUntil(play, [&] { return engine.activeScene().name() == "Meadow"; }));
    EXPECT_EQ(play.window().title(), "gaterun");

    const std::string shipped = gr::test::ReadFile(scene);
    json edited = json::parse(shipped);
    for (json& o : edited["objects"])
        if (o.value("name", "") == "Main Camera") o["set"]["Camera"]["backgroundColor"] = "#102030";
    gr::test::WriteFile(scene, edited.dump(2));
    const std::string reloaded = "watch: scenes/Meadow.json changed; Meadow reloads, the saved progress stays";
    ASSERT_TRUE(TickUntil(play, [&] { return err.str().find(reloaded) != std::string::npos; })) << err.str();

    edited["objects"].push_back({{"name", "Broken"}, {"components", {{{"type", "Gamemanagr"}}}}});
    gr::test::WriteFile(scene, edited.dump(2));
    ASSERT_TRUE(TickUntil(play, [&] { return !play.session().watchProblem().empty(); })) << err.str();
    EXPECT_EQ(play.window().title(),
              "gaterun: scenes/Meadow.json changed, and the content has problems; Meadow keeps running: "
              "scenes/Meadow.json: Broken: components[0]: unknown component class \"Gamemanagr\"");
    const long frames = engine.clock().frameCount();
    for (int i = 0; i < 20; ++i) play.Tick();
    EXPECT_EQ(engine.activeScene().name(), "Meadow");
    EXPECT_GT(engine.clock().frameCount(), frames) << "the old scene plays on";

    gr::test::WriteFile(scene, shipped);
    ASSERT_TRUE(TickUntil(play, [&] { return play.session().watchProblem().empty(); })) << err.str();
    EXPECT_EQ(play.window().title(), "gaterun");
    ASSERT_EQ(play.Finish(summary), 0);
}

TEST_F(WindowPlayTest, TheRewardedOverlayPaysForWatchingNotForClosingAndTheSettingsPanelHoldsTheTaps) {
    options.adSeconds = 30;  // nothing closes by itself meanwhile
    std::ostringstream err, summary;
    gr::WindowPlay play(options, window, err);
    gr::Button* start = ToStartScreen(play);
    ASSERT_NE(start, nullptr) << err.str();
    gr::Engine& engine = play.session().engine();
    gr::LocalServices* services = play.session().services();
    ASSERT_NE(services, nullptr);
    auto tap = [&](gr::vec2 at) { Tap(at, engine.screenSize().y); };

    // A rewarded advertisement: WATCH TO THE END pays, CLOSE does not.
    const gr::Overlay::Layout layout = gr::Overlay::LayoutFor(gr::Overlay::Shown::Rewarded, engine.screenSize());
    for (const bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "watched" : "closed");
        int outcome = -1;
        services->ShowRewarded([&](bool earned) { outcome = earned; });
        play.Tick();
        ASSERT_EQ(gr::Overlay::ShownBy(*services), gr::Overlay::Shown::Rewarded);
        tap(watch ? layout.watch.center() : layout.close.center());
        ASSERT_TRUE(TickUntil(play, [&] { return outcome >= 0; }, 20));
        EXPECT_EQ(outcome, watch ? 1 : 0);
    }

    // The settings cog opens the panel; while it shows, a tap on the start button starts nothing.
    gr::Button* cog = gr::InputScript::FindButton(engine, "SettingsButton");
    ASSERT_NE(cog, nullptr);
    tap(cog->object().GetComponent<gr::RectTransform>()->screenRect().center());
    ASSERT_TRUE(TickUntil(play, [&] { return services->settingsShown(); }, 20));
    const gr::vec2 startAt = start->object().GetComponent<gr::RectTransform>()->screenRect().center();
    tap(startAt);
    for (int i = 0; i < 5; ++i) play.Tick();
    EXPECT_TRUE(services->settingsShown());
    EXPECT_EQ(services->openAds(), 0) << "the start asked for no advertisement: the tap did not reach it";
    const gr::Overlay::Layout panel = gr::Overlay::LayoutFor(gr::Overlay::Shown::Settings, engine.screenSize());
    tap(panel.close.center());
    ASSERT_TRUE(TickUntil(play, [&] { return !services->settingsShown(); }, 20));
    ASSERT_EQ(play.Finish(summary), 0);

    // Every call is in the services' record.
    std::vector<std::string> calls;
    for (const json& line : gr::test::JsonLines(fs::path(options.dataDir) / "services.jsonl"))
        if (line["call"] != "sample") calls.push_back(line["call"].get<std::string>() +
                                                      (line.contains("earned") ? line["earned"].dump() : ""));
    const std::vector<std::string> expected = {"rewarded", "rewardedClosedtrue", "rewarded", "rewardedClosedfalse",
                                               "settings"};
    EXPECT_EQ(calls, expected);
}

TEST_F(WindowPlayTest, AStallRunsAFewStepsAtMostSBuysTheUpgradeAndClosingTheWindowEndsThePlay) {
    int code = -1;
    gr::test::Gaterun("store set gem 300 --data " + gr::test::Quoted(options.dataDir), code);
    ASSERT_EQ(code, 0);
    window.speed = 1;  // at the wall clock's pace
    std::ostringstream err, summary;
    gr::WindowPlay play(options, window, err);
    ASSERT_NE(ToStartScreen(play), nullptr) << err.str();
    gr::Engine& engine = play.session().engine();

    // A third of a second without a tick owes 20 steps; the next tick runs the few it may.
    SDL_Delay(330);
    const long frames = engine.clock().frameCount();
    ASSERT_TRUE(play.Tick());
    EXPECT_EQ(engine.clock().frameCount() - frames, gr::WindowPlay::kMaxStepsPerDraw);

    // S on the start screen buys the upgrade on offer.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_s;
    SDL_PushEvent(&key);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    for (int i = 0; i < 10; ++i) play.Tick();

    // Closing the window ends the play, with its summary.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(TickUntil(play, [] { return false; }, 10)) << "the close ended the play";
    ASSERT_EQ(play.Finish(summary), 0);
    const json s = json::parse(summary.str());
    EXPECT_EQ(s["stoppedBy"], "quit");
    EXPECT_GT(s["gemsSpent"].get<int>(), 0) << s.dump(2);
    EXPECT_LT(s["store"]["gem"].get<int>(), 300);
}

}  // namespace

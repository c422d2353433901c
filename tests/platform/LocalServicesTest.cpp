// The local publisher services: the record of calls, advertisement
// completions (once, later, after the set time) and A/B samples.
#include "platform/services/LocalServices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

using namespace gr;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

// With adSeconds at 0 an ad closes on the next frame, the shortest time possible.
LocalServicesOptions Options(bool earned, std::vector<std::string> samples = {}, double adSeconds = 0) {
    LocalServicesOptions o;
    o.rewardedEarned = earned;
    o.samples = std::move(samples);
    o.adSeconds = adSeconds;
    return o;
}

// Calls an interstitial from inside a frame, as a game component does.
class AsksForAd : public Component {
    GR_COMPONENT(AsksForAd, 0)
public:
    bool ask = false;
    std::vector<long>* closedAt = nullptr;
    long askedAt = -1;
    void OnUpdate() override {
        if (!ask) return;
        // Cleared before the call, so one request leads to one ad however many frames follow.
        ask = false;
        askedAt = clock().frameCount();
        // The callback runs in a later frame, so it takes the list and the clock instead of this
        // and does not depend on the component still being there.
        auto* out = closedAt;
        Clock* c = &clock();
        engine().services()->ShowInterstitial([out, c] { out->push_back(c->frameCount()); });
    }
};

// Saves a win and reports it inside one frame, as the game controller does, and
// looks at what the store file holds right after the report.
class WinReporter : public Component {
    GR_COMPONENT(WinReporter, 0)
public:
    bool report = false;
    int levelOnDisk = -1;  // the saved level a reader of the file saw after the report
    void OnUpdate() override {
        if (!report) return;
        report = false;
        store().SetInt("level", 8);
        // The save has to come before the report: the test wants to know whether reporting brings
        // the saved value to the file while the frame is still running.
        store().Save();
        engine().services()->ReportGameFinished(true, 0);
        // A second store opened on the same path sees what is in the file, not what the engine's
        // store holds in memory. A result of 0 would mean the key is missing, and -1 that the file
        // could not be opened or the step never ran.
        SettingsStore reader;
        std::string problem;
        if (reader.OpenForReading(store().path(), problem)) levelOnDisk = reader.GetInt("level", 0);
    }
};

class LocalServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("gr-services-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same name may have left, since old lines in the
        // record would upset the counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine.store().OpenInMemory();
        engine.NewScene("test");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The caller owns the services and the engine is handed a plain pointer, so the result has to
    // be kept for as long as frames are to use it.
    std::unique_ptr<LocalServices> Make(LocalServicesOptions options = {}) {
        auto s = std::make_unique<LocalServices>(engine, dir.string(), options);
        engine.SetServices(s.get());
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
    }
    // Reads the file anew on each call, so a test sees what has reached the disk by then.
    std::vector<std::string> RawLines() const {
        std::vector<std::string> lines;
        std::ifstream in(dir / "services.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<json> Lines() const {
        std::vector<json> lines;
        // A line that is not valid JSON throws here and fails the test, so callers need no check
        // of their own.
        for (const std::string& line : RawLines()) lines.push_back(json::parse(line));
        return lines;
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const json& l : Lines()) calls.push_back(l.at("call").get<std::string>());
        return calls;
    }

    fs::path dir;
    Engine engine;
};

TEST_F(LocalServicesTest, EveryCallIsOneStampedJsonLineWithItsArguments) {
    auto services = Make(Options(true, {"ABTEST2"}));
    // Three frames of 1/60 s give the time 0.05 and the frame number 3 expected below.
    Frames(3);
    services->ReportGameStarted(4);
    services->ReportGameFinished(true, 0);
    // Asking about a sample is recorded too, with its answer, which makes it one of the six lines.
    EXPECT_TRUE(services->IsInSample("ABTEST2"));
    services->ShowSettings();
    services->ShowInterstitial([] {}, -1, false);
    Frames(1);

    std::vector<json> lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    // Time, frame and call lead every line.
    for (const std::string& raw : RawLines()) {
        // Looks at the raw text because the parsed object sorts its keys and no longer shows the
        // order in the file.
        EXPECT_EQ(raw.rfind("{\"time\":", 0), 0u) << raw;
        EXPECT_LT(raw.find("\"frame\":"), raw.find("\"call\":")) << raw;
    }
    EXPECT_EQ(lines[0], json({{"time", 0.05}, {"frame", 3}, {"call", "gameStarted"}, {"level", 4}}));
    EXPECT_EQ(lines[1], json({{"time", 0.05}, {"frame", 3}, {"call", "gameFinished"}, {"won", true}, {"score", 0}}));
    EXPECT_EQ(lines[2],
              json({{"time", 0.05}, {"frame", 3}, {"call", "sample"}, {"name", "ABTEST2"}, {"member", true}}));
    EXPECT_EQ(lines[3], json({{"time", 0.05}, {"frame", 3}, {"call", "settings"}}));
    EXPECT_EQ(lines[4],
              json({{"time", 0.05}, {"frame", 3}, {"call", "interstitial"}, {"delay", -1.0}, {"force", false}}));
    EXPECT_EQ(lines[5]["call"], "interstitialClosed");
    // The ad was asked for after frame 3, so it closes in frame 4 and its line carries that
    // number.
    EXPECT_EQ(lines[5]["frame"], 4);
}

TEST_F(LocalServicesTest, WhatARecordedCallTellsIsSavedBeforeTheLineIsWritten) {
    // The frame's saves are committed at its end; a reported win cannot wait for it.
    ASSERT_TRUE(engine.store().Open((dir / "progress.db").string()));
    auto services = Make();
    auto* reporter = engine.CreateObject("Reporter")->AddComponent<WinReporter>();
    Frames(1);
    reporter->report = true;
    Frames(1);
    // Read inside the frame, right after the report. If the report did not commit the save first,
    // the reader would not find level 8 yet.
    EXPECT_EQ(reporter->levelOnDisk, 8);
    EXPECT_EQ(Calls(), std::vector<std::string>{"gameFinished"});
}

TEST_F(LocalServicesTest, TheRecordAppendsAcrossRuns) {
    // The temporary object is destroyed at the end of the statement, so each line acts as one
    // complete run. Opening the record a second time must keep the first line.
    Make()->ReportGameStarted(1);
    Make()->ReportGameStarted(2);
    std::vector<json> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["level"], 1);
    EXPECT_EQ(lines[1]["level"], 2);
}

TEST_F(LocalServicesTest, AnAdAskedForInsideAFrameClosesOnceOnTheNextFrame) {
    auto services = Make();
    std::vector<long> closedAt;
    auto* asker = engine.CreateObject("Asker")->AddComponent<AsksForAd>();
    asker->closedAt = &closedAt;
    Frames(2);
    // The component asks from its update in the next frame, so the completion could wrongly come
    // in the rest of that same frame.
    asker->ask = true;
    Frames(1);
    EXPECT_TRUE(closedAt.empty()) << "completed inside the frame that asked";
    EXPECT_EQ(services->openAds(), 1);
    // More frames than needed, so a second completion would be seen as well.
    Frames(5);
    ASSERT_EQ(closedAt.size(), 1u);
    EXPECT_EQ(closedAt[0], asker->askedAt + 1);
    EXPECT_EQ(services->openAds(), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"interstitial", "interstitialClosed"}));
}

TEST_F(LocalServicesTest, AnAdAskedForBetweenFramesNeverCompletesInsideTheCall) {
    auto services = Make();
    int closed = 0;
    services->ShowInterstitial([&] { ++closed; });
    // Even with no set time the callback waits for a frame, so a caller can finish its own work
    // before the ad is reported closed.
    EXPECT_EQ(closed, 0);
    Frames(1);
    EXPECT_EQ(closed, 1);
    Frames(3);
    EXPECT_EQ(closed, 1);
}

TEST_F(LocalServicesTest, AnAdStaysOpenForItsRealSecondsWhateverTheTimeScale) {
    auto services = Make(Options(true, {}, 0.5));
    // At this scale 30 frames are only 0.05 game seconds, so an ad timed by the game clock would
    // still be open when the test expects it closed.
    engine.clock().SetTimeScale(0.1f);
    Frames(6);  // 0.1 s
    std::vector<double> closedAt;
    // Opened at 0.1 s for 0.5 s, so it is due at 0.6 s, which is frame 36.
    services->ShowRewarded([&](bool) { closedAt.push_back(engine.clock().realtimeSinceStartup()); });
    Frames(29);  // 0.583 s: still open
    EXPECT_TRUE(closedAt.empty());
    Frames(1);  // 0.6 s: open for 0.5 s
    ASSERT_EQ(closedAt.size(), 1u);
    EXPECT_NEAR(closedAt[0], 0.6, 1e-6);
    Frames(60);
    EXPECT_EQ(closedAt.size(), 1u);
}

TEST_F(LocalServicesTest, TheRewardedOutcomeIsTheOptionsOne) {
    for (bool earned : {true, false}) {
        SCOPED_TRACE(earned ? "earned" : "declined");
        // The record is appended to, so without this the second round would also count the lines
        // of the first.
        fs::remove(dir / "services.jsonl");
        auto services = Make(Options(earned));
        std::vector<bool> outcomes;
        services->ShowRewarded([&](bool e) { outcomes.push_back(e); });
        Frames(2);
        EXPECT_EQ(outcomes, std::vector<bool>{earned});
        std::vector<json> lines = Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["call"], "rewarded");
        EXPECT_EQ(lines[1]["call"], "rewardedClosed");
        EXPECT_EQ(lines[1]["earned"], earned);
    }
}

// A sample counts as joined if the options list it or if the store key "sample." plus its name
// holds the whole number 1. The cases that differ slightly from this all have to answer false.
TEST_F(LocalServicesTest, SampleMembershipComesFromTheListOrTheStoreKeyHoldingOne) {
    struct Case {
        const char* name;
        std::vector<std::string> listed;
        const char* key;  // store key written, or nullptr
        int intValue;
        const char* textValue;  // written instead of intValue when set
        bool member;
    };
    const Case cases[] = {
        {"listed", {"LEVELREWORK"}, nullptr, 0, nullptr, true},
        {"another listed", {"ABTEST2"}, nullptr, 0, nullptr, false},
        {"store key 1", {}, "sample.LEVELREWORK", 1, nullptr, true},
        {"store key 0", {}, "sample.LEVELREWORK", 0, nullptr, false},
        {"store key 2", {}, "sample.LEVELREWORK", 2, nullptr, false},
        {"store key as text", {}, "sample.LEVELREWORK", 0, "1", false},
        {"other sample's key", {}, "sample.ABTEST2", 1, nullptr, false},
        {"none", {}, nullptr, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the key of the previous case, which would otherwise make a later one a member.
        engine.store().DeleteAll();
        // A text "1" is not the number 1, so this case has to be written through the other setter.
        if (c.key && c.textValue) engine.store().SetString(c.key, c.textValue);
        else if (c.key) engine.store().SetInt(c.key, c.intValue);
        auto services = Make(Options(true, c.listed));
        EXPECT_EQ(services->IsInSample("LEVELREWORK"), c.member);
    }
}

TEST_F(LocalServicesTest, CompletionsOfServicesThatAreGoneNeverRun) {
    int closed = 0;
    {
        auto services = Make();
        services->ShowInterstitial([&] { ++closed; });
        // The engine is told first and the services are destroyed at the end of the block, so no
        // frame meets a pointer to services that are gone. The ad is still open at that point, and
        // its callback has to go with them.
        engine.SetServices(nullptr);
    }
    Frames(3);
    EXPECT_EQ(closed, 0);
}

TEST_F(LocalServicesTest, AnUnwritableRecordIsAWarningAndAdsStillComplete) {
    // A folder of that name cannot be opened as a file, so this fails whatever rights the test
    // runs with.
    fs::create_directories(dir / "services.jsonl");  // a folder where the file would go
    auto services = Make();
    // An empty path tells that nothing is being recorded.
    EXPECT_EQ(services->recordPath(), "");
    // Exactly one line, so the failure is reported once and is not an error.
    EXPECT_TRUE(engine.log().lines().size() == 1 && engine.log().lines()[0].kind == LogLine::Kind::Warning);
    int closed = 0;
    // The call and its completion would both write to the record; the missing file must not keep
    // the callback from running.
    services->ShowInterstitial([&] { ++closed; });
    Frames(1);
    EXPECT_EQ(closed, 1);
}

TEST_F(LocalServicesTest, AnAdClosedEarlyCompletesOnceWithTheOutcomeItWasClosedWith) {
    struct Case {
        const char* name;
        bool rewarded;
        bool closedEarned;  // what CloseAd says
        bool earned;        // what the game hears
        const char* closedCall;
    };
    const Case cases[] = {
        {"interstitial", false, false, false, "interstitialClosed"},
        {"rewarded watched", true, true, true, "rewardedClosed"},
        {"rewarded closed", true, false, false, "rewardedClosed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "services.jsonl");
        // The option says earned in all cases, so the one closed with false proves that the
        // argument of CloseAd wins over the option.
        auto services = Make(Options(true, {}, 1.0));
        std::vector<bool> outcomes;
        std::vector<std::string> hooked;
        // The hook is told the kind of ad and the outcome, apart from the callback the game passed
        // in. It too must be called once per ad.
        services->onAdClosed = [&](LocalServices::AdKind kind, bool earned) {
            hooked.push_back(kind == LocalServices::AdKind::Rewarded ? (earned ? "earned" : "declined") : "closed");
        };
        if (c.rewarded)
            services->ShowRewarded([&](bool e) { outcomes.push_back(e); });
        else
            services->ShowInterstitial([&] { outcomes.push_back(false); });
        Frames(6);  // 0.1 s of the 1 s
        ASSERT_NE(services->shownAd(), nullptr);
        // Six frames of 1/60 s have used up 0.1 s of the 1 s.
        EXPECT_NEAR(services->shownAdSecondsLeft(), 0.9, 1e-6);
        // True means that an ad was there to be closed. Its callback still waits for the next
        // frame, so a second call finds the ad already closing and returns false.
        EXPECT_TRUE(services->CloseAd(c.closedEarned));
        EXPECT_TRUE(outcomes.empty()) << "never inside the call";
        EXPECT_FALSE(services->CloseAd(true)) << "closing, not shown twice";
        // Read before the frame runs, to compare with the number stamped on the closing line.
        const long nextFrame = engine.clock().frameCount() + 1;
        Frames(1);
        EXPECT_EQ(outcomes, std::vector<bool>{c.earned});
        EXPECT_EQ(services->shownAd(), nullptr);
        // 90 frames are 1.5 s, well beyond the 1 s after which the ad would have closed by itself.
        Frames(90);  // past the ad's own time: its timer does nothing
        EXPECT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(hooked.size(), 1u);
        std::vector<json> lines = Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1]["call"], c.closedCall);
        EXPECT_EQ(lines[1]["frame"], nextFrame);
        if (c.rewarded) {
            EXPECT_EQ(lines[1]["earned"], c.earned);
        }
    }
}

TEST_F(LocalServicesTest, AdsClosedByScriptStayOpenUntilClosedAndTheSettingsPanelUntilShutOff) {
    LocalServicesOptions o = Options(true, {}, 0);
    // Switches off the timer: with a set time of 0 the ad would otherwise close on the very next
    // frame, and here it stays open for 120.
    o.adsClosedByScript = true;
    o.showsSettings = true;
    auto services = Make(o);
    int closed = 0;
    services->ShowInterstitial([&] { ++closed; });
    Frames(120);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(services->openAds(), 1);
    // With no timer to count down, the time left reads 0 although the ad is still open, so 0 does
    // not mean closed.
    EXPECT_EQ(services->shownAdSecondsLeft(), 0);
    EXPECT_TRUE(services->CloseAd(false));
    // An ad closed by script follows the same rule as the others and completes in the frame after
    // the call.
    Frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(services->CloseAd(false)) << "none left to close";

    EXPECT_FALSE(services->settingsShown());
    services->ShowSettings();
    // The panel has no time limit either and stays until CloseSettings, which takes effect at once
    // without a frame.
    Frames(30);
    EXPECT_TRUE(services->settingsShown());
    services->CloseSettings();
    EXPECT_FALSE(services->settingsShown());
    // Without a window the panel is only recorded.
    auto headless = Make();
    // These services use the default options, where showsSettings was not set, so the same call
    // leaves no panel to close.
    headless->ShowSettings();
    EXPECT_FALSE(headless->settingsShown());
}

}  // namespace
